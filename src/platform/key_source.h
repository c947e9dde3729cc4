// Key source seam: keys as the PC keyboard BIOS delivers them, a 16-bit word
// with the scan code in the high byte and the character in the low byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Waits for a key.
  virtual uint16_t ReadKey() = 0;
  // True when ReadKey would return at once.
  virtual bool KeyReady() = 0;
};

// The keys the program reads: the terminal unless a test replaced them.
KeySource& Keys();
// null restores the terminal.
void SetKeys(KeySource* keys);
// The terminal backend (src/platform/linux/terminal_keys.cpp).
KeySource& TerminalKeys();

// BIOS key words of the keys the program cares about (grey cursor block
// keys carry E0h in the character byte).
namespace BiosKey {
inline constexpr uint16_t kEscape = 0x011B;
inline constexpr uint16_t kBackspace = 0x0E08;
inline constexpr uint16_t kTab = 0x0F09;
inline constexpr uint16_t kShiftTab = 0x0F00;
inline constexpr uint16_t kEnter = 0x1C0D;
inline constexpr uint16_t kCtrlEnter = 0x1C0A;
inline constexpr uint16_t kKeypadEnter = 0xE00D;
inline constexpr uint16_t kSpace = 0x3920;
inline constexpr uint16_t kF1 = 0x3B00;  // F1..F10 are 3Bh..44h
inline constexpr uint16_t kF10 = 0x4400;
inline constexpr uint16_t kF11 = 0x8500;
inline constexpr uint16_t kF12 = 0x8600;
inline constexpr uint16_t kHome = 0x47E0;
inline constexpr uint16_t kUp = 0x48E0;
inline constexpr uint16_t kPageUp = 0x49E0;
inline constexpr uint16_t kLeft = 0x4BE0;
inline constexpr uint16_t kRight = 0x4DE0;
inline constexpr uint16_t kEnd = 0x4FE0;
inline constexpr uint16_t kDown = 0x50E0;
inline constexpr uint16_t kPageDown = 0x51E0;
inline constexpr uint16_t kInsert = 0x52E0;
inline constexpr uint16_t kDelete = 0x53E0;
inline constexpr uint16_t kKeypadUp = 0x4800;
inline constexpr uint16_t kKeypadCentre = 0x4C00;
// F1..F10 by number (1..10).
constexpr uint16_t Function(int n) { return static_cast<uint16_t>((0x3A + n) << 8); }
// An ordinary character key (scan code 0, as the BIOS gives for Alt+keypad).
constexpr uint16_t Char(uint8_t c) { return c; }
}  // namespace BiosKey

// A scripted queue of keys for tests and demos. When it runs dry it returns
// `dryKey` (Escape unless changed) and counts the read, so a loop under test
// always ends instead of blocking.
class ScriptedKeys : public KeySource {
 public:
  uint16_t ReadKey() override;
  bool KeyReady() override { return !queue_.empty(); }
  void Push(uint16_t biosKey) { queue_.push_back(biosKey); }
  // Each unit below 256 as an ordinary character key.
  void PushText(const char16_t* text);
  void Clear() { queue_.clear(); }
  size_t Pending() const { return queue_.size(); }
  size_t DryReads() const { return dryReads_; }
  void SetDryKey(uint16_t biosKey) { dryKey_ = biosKey; }

 private:
  std::deque<uint16_t> queue_;
  size_t dryReads_ = 0;
  uint16_t dryKey_ = BiosKey::kEscape;
};
