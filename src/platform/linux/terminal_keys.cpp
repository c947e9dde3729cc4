// Terminal keys as the scan/character words the PC keyboard BIOS delivers.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <cstring>

#include "base/cp437.h"
#include "platform/clock.h"
#include "platform/key_source.h"
#include "platform/linux/terminal.h"

namespace {

// Curses key codes of the special keys and the BIOS word of the same PC key.
struct SpecialKey {
  int curses;
  uint16_t bios;
};
const SpecialKey kSpecialKeys[] = {
    {KEY_UP, BiosKey::kUp},          {KEY_DOWN, BiosKey::kDown},
    {KEY_LEFT, BiosKey::kLeft},      {KEY_RIGHT, BiosKey::kRight},
    {KEY_HOME, BiosKey::kHome},      {KEY_END, BiosKey::kEnd},
    {KEY_PPAGE, BiosKey::kPageUp},   {KEY_NPAGE, BiosKey::kPageDown},
    {KEY_IC, BiosKey::kInsert},      {KEY_DC, BiosKey::kDelete},
    {KEY_ENTER, BiosKey::kKeypadEnter}, {KEY_BACKSPACE, BiosKey::kBackspace},
    {KEY_BTAB, BiosKey::kShiftTab},  {KEY_B2, BiosKey::kKeypadCentre},
    {KEY_A1, 0x4700},                {KEY_A3, 0x4900},  // keypad Home, PgUp
    {KEY_C1, 0x4F00},                {KEY_C3, 0x5100},  // keypad End, PgDn
    {KEY_F(11), BiosKey::kF11},      {KEY_F(12), BiosKey::kF12},
};

// Keys that terminfo knows only by extended name (xterm's Ctrl and Alt
// forms of the cursor keys) and the PC's Ctrl forms.
struct NamedKey {
  const char* name;
  uint16_t bios;
};
const NamedKey kNamedKeys[] = {
    {"kUP5", 0x8DE0},  {"kDN5", 0x91E0},  {"kLFT5", 0x73E0}, {"kRIT5", 0x74E0},
    {"kHOM5", 0x77E0}, {"kEND5", 0x75E0}, {"kPRV5", 0x84E0}, {"kNXT5", 0x76E0},
    {"kIC5", 0x92E0},  {"kDC5", 0x93E0},  {"kUP3", 0x9800},  {"kDN3", 0xA000},
    {"kLFT3", 0x9B00}, {"kRIT3", 0x9D00},
};

// Escape sequences that terminals send for PC keys, for when the terminal
// description does not name them (a terminal that sends its own Home and End
// under TERM=xterm, say). Sequences not listed give 0.
struct EscapeSequence {
  const char* text;  // after the Escape
  uint16_t bios;
};
const EscapeSequence kEscapeSequences[] = {
    {"[A", BiosKey::kUp},        {"[B", BiosKey::kDown},      {"[C", BiosKey::kRight},
    {"[D", BiosKey::kLeft},      {"OA", BiosKey::kUp},        {"OB", BiosKey::kDown},
    {"OC", BiosKey::kRight},     {"OD", BiosKey::kLeft},      {"[H", BiosKey::kHome},
    {"[F", BiosKey::kEnd},       {"OH", BiosKey::kHome},      {"OF", BiosKey::kEnd},
    {"[1~", BiosKey::kHome},     {"[4~", BiosKey::kEnd},      {"[7~", BiosKey::kHome},
    {"[8~", BiosKey::kEnd},      {"[2~", BiosKey::kInsert},   {"[3~", BiosKey::kDelete},
    {"[5~", BiosKey::kPageUp},   {"[6~", BiosKey::kPageDown}, {"OM", BiosKey::kKeypadEnter},
    {"OP", 0x3B00},              {"OQ", 0x3C00},              {"OR", 0x3D00},
    {"OS", 0x3E00},              {"[11~", 0x3B00},            {"[12~", 0x3C00},
    {"[13~", 0x3D00},            {"[14~", 0x3E00},            {"[15~", 0x3F00},
    {"[17~", 0x4000},            {"[18~", 0x4100},            {"[19~", 0x4200},
    {"[20~", 0x4300},            {"[21~", 0x4400},            {"[23~", BiosKey::kF11},
    {"[24~", BiosKey::kF12},     {"[[A", 0x3B00},             {"[[B", 0x3C00},
    {"[[C", 0x3D00},             {"[[D", 0x3E00},             {"[[E", 0x3F00},
};

// PC scan codes of the printable ASCII keys, unshifted and shifted rows.
struct ScanRow {
  uint8_t firstScan;
  const char* plain;
  const char* shifted;
};
const ScanRow kScanRows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    {0x39, " ", " "},
};

uint8_t ScanOfAscii(int c) {
  for (const ScanRow& row : kScanRows) {
    for (const char* set : {row.plain, row.shifted}) {
      const char* at = c > 0 && c < 0x80 ? strchr(set, c) : nullptr;
      if (at) return static_cast<uint8_t>(row.firstScan + (at - set));
    }
  }
  return 0;
}

uint16_t Word(uint8_t scan, uint8_t ch) { return static_cast<uint16_t>((scan << 8) | ch); }

uint16_t FromCursesKey(int code) {
  if (code >= KEY_F(1) && code <= KEY_F(10)) return BiosKey::Function(code - KEY_F(0));
  for (const SpecialKey& k : kSpecialKeys) {
    if (k.curses == code) return k.bios;
  }
  if (const char* name = keyname(code)) {
    for (const NamedKey& k : kNamedKeys) {
      if (strcmp(k.name, name) == 0) return k.bios;
    }
  }
  return 0;  // not a PC key: KeyRead gives 0
}

uint16_t FromCharacter(wint_t c) {
  switch (c) {
    case 27: return BiosKey::kEscape;
    case 13: return BiosKey::kEnter;
    case 10: return BiosKey::kCtrlEnter;
    case 9: return BiosKey::kTab;
    case 8:
    case 127: return BiosKey::kBackspace;
    case 0: return 0x0300;  // Ctrl+2
    default: break;
  }
  if (c < 27) return Word(ScanOfAscii('a' + static_cast<int>(c) - 1), static_cast<uint8_t>(c));
  if (c < 0x80) return Word(ScanOfAscii(static_cast<int>(c)), static_cast<uint8_t>(c));
  // A character from the terminal: its code page 437 byte, as typed on a PC
  // with Alt and the keypad; characters the code page lacks are not keys.
  for (int b = 0x80; b < 0x100; ++b) {
    if (Cp437ToUnicode(static_cast<uint8_t>(b)) == static_cast<char32_t>(c)) {
      return Word(0, static_cast<uint8_t>(b));
    }
  }
  return 0;
}

// Reads the next key without waiting; false when there is none.
bool ReadNow(WINDOW* w, int& result, wint_t& key) {
  wtimeout(w, 0);
  result = wget_wch(w, &key);
  wtimeout(w, -1);
  return result != ERR;
}

// After Escape: an Alt combination, an escape sequence curses did not know,
// or Escape alone.
uint16_t AfterEscape(WINDOW* w) {
  int result = 0;
  wint_t next = 0;
  if (!ReadNow(w, result, next)) return BiosKey::kEscape;
  if (result == KEY_CODE_YES) {
    // Alt with a special key: the PC gives nothing a program here uses.
    return 0;
  }
  if (next == '[' || next == 'O') {
    // Collect the rest: parameters and intermediates, then one final byte
    // (the Linux console's function keys add one more after "[["). Bounded
    // by the buffer.
    char text[16] = {static_cast<char>(next)};
    size_t n = 1;
    while (n < sizeof text - 1) {
      if (!ReadNow(w, result, next) || result == KEY_CODE_YES || next > 0x7E) break;
      text[n++] = static_cast<char>(next);
      const bool linuxFunction = n == 2 && text[0] == '[' && next == '[';
      // After "O" only modifier digits come before the final byte ("\eO5P").
      const bool parameter = (next >= '0' && next <= '9') || next == ';';
      if (text[0] == 'O' && !parameter) break;
      if (!linuxFunction && next >= 0x40 && next <= 0x7E) break;
      if (next < 0x20) break;
    }
    text[n] = 0;
    for (const EscapeSequence& e : kEscapeSequences) {
      if (strcmp(e.text, text) == 0) return e.bios;
    }
    return 0;
  }
  // Alt+key: the scan code of the key and no character.
  return next < 0x80 ? Word(ScanOfAscii(static_cast<int>(next)), 0) : 0;
}

class TerminalKeySource : public KeySource {
 public:
  uint16_t ReadKey() override {
    // Errors (a closed terminal) end in Escape after a bounded number of tries.
    for (int errors = 0; errors < 100;) {
      if (!terminal::Start()) {
        // No terminal: Escape, at a pace that keeps a loop waiting for
        // another key from spinning.
        SystemClock().SleepMs(50);
        return BiosKey::kEscape;
      }
      terminal::Refresh();
      WINDOW* w = terminal::KeyWindow();
      wint_t key = 0;
      const int result = wget_wch(w, &key);
      if (result == ERR) {
        ++errors;
        SystemClock().SleepMs(10);
        continue;
      }
      if (result == KEY_CODE_YES && key == KEY_RESIZE) {
        terminal::OnResize();
        continue;
      }
      // While the terminal is too small nobody sees what a key would do.
      if (terminal::TooSmall()) continue;
      if (result == KEY_CODE_YES) return FromCursesKey(static_cast<int>(key));
      if (key == 27) return AfterEscape(w);
      return FromCharacter(key);
    }
    return BiosKey::kEscape;
  }

  bool KeyReady() override {
    if (!terminal::Start()) return false;
    terminal::Refresh();
    WINDOW* w = terminal::KeyWindow();
    int result = 0;
    wint_t key = 0;
    if (!ReadNow(w, result, key)) return false;
    if (result == KEY_CODE_YES && key == KEY_RESIZE) {
      terminal::OnResize();
      return false;
    }
    // While the terminal is too small nobody sees what a key would do.
    if (terminal::TooSmall()) return false;
    if (result == KEY_CODE_YES) {
      ungetch(static_cast<int>(key));
    } else {
      unget_wch(static_cast<wchar_t>(key));
    }
    return true;
  }
};

TerminalKeySource g_terminalKeys;
KeySource* g_keys = &g_terminalKeys;

}  // namespace

KeySource& TerminalKeys() { return g_terminalKeys; }
KeySource& Keys() { return *g_keys; }
void SetKeys(KeySource* keys) { g_keys = keys ? keys : &g_terminalKeys; }
