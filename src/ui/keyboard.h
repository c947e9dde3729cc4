// Keys in the program's one form, and word wrapping.
#pragma once
#include <cstdint>

// Scan code (UEFI numbering) in the low 16 bits, character in the high 16
// bits; 0 is a key that is not recognised.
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

constexpr uint16_t KeyScan(KeyCode key) { return static_cast<uint16_t>(key & 0xFFFF); }
constexpr uint16_t KeyChar(KeyCode key) { return static_cast<uint16_t>(key >> 16); }
constexpr KeyCode KeyFromScan(uint16_t scan) { return scan; }
constexpr KeyCode KeyFromChar(uint16_t ch) { return static_cast<KeyCode>(ch) << 16; }

// Waits for a key and returns it mapped.
KeyCode KeyRead();
// True when a key is waiting (KeyRead then returns at once).
bool KeyReady();
// The mapping of one BIOS key word (scan code high byte, character low byte).
KeyCode KeyMapBios(uint16_t biosKey);

inline constexpr int32_t kWrapOutOfMemory = -103;
// Number of lines TextWrap produces for the same text and width.
int32_t TextWrapCount(const char16_t* text, uint32_t width);
// Fills lines (room for TextWrapCount + 1 entries) with newly allocated texts
// (MemAlloc; the caller frees them with MemFree); returns their number.
int32_t TextWrap(char16_t** lines, const char16_t* text, uint32_t width);
