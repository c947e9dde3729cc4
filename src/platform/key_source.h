// Key source seam: the keys reach the program in its one form, the KeyCode,
// together with the events of the keyboard itself (a resized terminal, the
// end of input).
#pragma once
#include <cstddef>
#include <cstdint>

// The layout of the UEFI input key: scan code (UEFI numbering) in the low 16
// bits, character in the high 16 bits. Exactly one of them is non-zero for a
// key the program knows; 0 is a key it does not know, and every loop ignores
// it.
using KeyCode = uint32_t;

inline constexpr uint16_t kScanUp = 1;
inline constexpr uint16_t kScanDown = 2;
inline constexpr uint16_t kScanRight = 3;
inline constexpr uint16_t kScanLeft = 4;
inline constexpr uint16_t kScanHome = 5;
inline constexpr uint16_t kScanEnd = 6;
inline constexpr uint16_t kScanInsert = 7;
inline constexpr uint16_t kScanDelete = 8;
inline constexpr uint16_t kScanPageUp = 9;
inline constexpr uint16_t kScanPageDown = 10;
inline constexpr uint16_t kScanF1 = 11;  // F1..F10 are 11..20
inline constexpr uint16_t kScanF2 = 12;
inline constexpr uint16_t kScanF3 = 13;
inline constexpr uint16_t kScanF4 = 14;
inline constexpr uint16_t kScanF5 = 15;
inline constexpr uint16_t kScanF6 = 16;
inline constexpr uint16_t kScanF7 = 17;
inline constexpr uint16_t kScanF8 = 18;
inline constexpr uint16_t kScanF9 = 19;
inline constexpr uint16_t kScanF10 = 20;
inline constexpr uint16_t kScanEscape = 23;

// Keys the PC keyboard read does not give but terminals send, which the
// viewer gives a meaning: scan codes past the UEFI numbering.
inline constexpr uint16_t kScanCtrlHome = 0x7E01;
inline constexpr uint16_t kScanCtrlEnd = 0x7E02;
inline constexpr uint16_t kScanShiftF7 = 0x7E03;
inline constexpr uint16_t kScanAltX = 0x7E04;

// Characters with a meaning of their own to the toolkit.
inline constexpr uint16_t kCharBackspace = 8;
inline constexpr uint16_t kCharTab = 9;
inline constexpr uint16_t kCharLineFeed = 10;  // Ctrl+Enter
inline constexpr uint16_t kCharEnter = 13;
inline constexpr uint16_t kCharSpace = 32;
inline constexpr uint16_t kCharCtrlL = 12;  // repaint
inline constexpr uint16_t kCharCtrlQ = 17;  // quit
inline constexpr uint16_t kCharCtrlU = 21;  // clear the field

constexpr uint16_t KeyScan(KeyCode key) { return static_cast<uint16_t>(key & 0xFFFF); }
constexpr uint16_t KeyChar(KeyCode key) { return static_cast<uint16_t>(key >> 16); }
constexpr KeyCode KeyFromScan(uint16_t scan) { return scan; }
constexpr KeyCode KeyFromChar(uint16_t ch) { return static_cast<KeyCode>(ch) << 16; }

// Named keys.
namespace Key {
inline constexpr KeyCode kUnknown = 0;
inline constexpr KeyCode kUp = KeyFromScan(kScanUp);
inline constexpr KeyCode kDown = KeyFromScan(kScanDown);
inline constexpr KeyCode kRight = KeyFromScan(kScanRight);
inline constexpr KeyCode kLeft = KeyFromScan(kScanLeft);
inline constexpr KeyCode kHome = KeyFromScan(kScanHome);
inline constexpr KeyCode kEnd = KeyFromScan(kScanEnd);
inline constexpr KeyCode kInsert = KeyFromScan(kScanInsert);
inline constexpr KeyCode kDelete = KeyFromScan(kScanDelete);
inline constexpr KeyCode kPageUp = KeyFromScan(kScanPageUp);
inline constexpr KeyCode kPageDown = KeyFromScan(kScanPageDown);
inline constexpr KeyCode kF1 = KeyFromScan(kScanF1);
inline constexpr KeyCode kF10 = KeyFromScan(kScanF10);
inline constexpr KeyCode kEscape = KeyFromScan(kScanEscape);
inline constexpr KeyCode kBackspace = KeyFromChar(kCharBackspace);
inline constexpr KeyCode kTab = KeyFromChar(kCharTab);
inline constexpr KeyCode kEnter = KeyFromChar(kCharEnter);
inline constexpr KeyCode kSpace = KeyFromChar(kCharSpace);
inline constexpr KeyCode kCtrlHome = KeyFromScan(kScanCtrlHome);
inline constexpr KeyCode kCtrlEnd = KeyFromScan(kScanCtrlEnd);
inline constexpr KeyCode kShiftF7 = KeyFromScan(kScanShiftF7);
inline constexpr KeyCode kAltX = KeyFromScan(kScanAltX);
inline constexpr KeyCode kCtrlL = KeyFromChar(kCharCtrlL);
inline constexpr KeyCode kCtrlQ = KeyFromChar(kCharCtrlQ);
inline constexpr KeyCode kCtrlU = KeyFromChar(kCharCtrlU);
// F1..F10 by number (1..10).
constexpr KeyCode Function(int n) { return KeyFromScan(static_cast<uint16_t>(kScanF1 + n - 1)); }
// An ordinary character key: the code page byte the keyboard delivered.
constexpr KeyCode Char(uint16_t c) { return KeyFromChar(c); }
}  // namespace Key

// One event of a key source.
struct KeyEvent {
  enum class Type : uint8_t {
    Key,         // `key` holds the key (0: one the program does not know)
    Resize,      // the terminal changed its size; the screen is shown again
    EndOfInput,  // the keyboard is gone (input closed, no terminal); later reads say so again
  };
  Type type = Type::Key;
  KeyCode key = 0;

  static constexpr KeyEvent Of(KeyCode key) { return KeyEvent{Type::Key, key}; }
  static constexpr KeyEvent Resized() { return KeyEvent{Type::Resize, 0}; }
  static constexpr KeyEvent Ended() { return KeyEvent{Type::EndOfInput, 0}; }
  friend constexpr bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Waits for the next event. After EndOfInput it never blocks again.
  virtual KeyEvent Read() = 0;
  // True when a key is waiting (Read then returns at once).
  virtual bool KeyReady() = 0;
  // Waits at most `ms` for input: true when Read has something (a key, a
  // resize, the end of input), false when the time passed without any.
  virtual bool WaitForInput(uint32_t ms) {
    (void)ms;
    return true;
  }
};

// The keys the program reads: the terminal unless a test replaced them.
KeySource& Keys();
// null restores the terminal.
void SetKeys(KeySource* keys);
// The terminal backend (src/platform/linux/terminal_keys.cpp).
KeySource& TerminalKeys();
