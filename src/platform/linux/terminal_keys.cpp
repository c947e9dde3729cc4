// Terminal keys as the program's KeyCodes, and the events of the terminal
// itself (a new size, input that has gone away).
#define NCURSES_WIDECHAR 1
#include "platform/linux/terminal_keys.h"

#include <curses.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "base/cp437.h"
#include "platform/clock.h"
#include "platform/linux/terminal.h"

namespace {

// A key as the terminal reports it: by its curses key code, or by the escape
// sequence (after the Escape) that terminals send for it where the terminal
// description does not name it (a terminal that sends its own Home and End
// under TERM=xterm, say). Everything not listed is a key the PC keyboard
// does not give the program (F11, F12, Shift+Tab, the keypad centre, Ctrl
// and Alt forms of the cursor keys): 0.
struct TerminalKey {
  int curses;            // 0: none
  const char* sequence;  // null: none
  KeyCode key;
};
const TerminalKey kTerminalKeys[] = {
    {KEY_UP, "[A", Key::kUp},          {0, "OA", Key::kUp},
    {KEY_DOWN, "[B", Key::kDown},      {0, "OB", Key::kDown},
    {KEY_RIGHT, "[C", Key::kRight},    {0, "OC", Key::kRight},
    {KEY_LEFT, "[D", Key::kLeft},      {0, "OD", Key::kLeft},
    {KEY_HOME, "[H", Key::kHome},      {KEY_A1, "OH", Key::kHome},  // A1: keypad Home
    {0, "[1~", Key::kHome},            {0, "[7~", Key::kHome},
    {KEY_END, "[F", Key::kEnd},        {KEY_C1, "OF", Key::kEnd},   // C1: keypad End
    {0, "[4~", Key::kEnd},             {0, "[8~", Key::kEnd},
    {KEY_IC, "[2~", Key::kInsert},     {KEY_DC, "[3~", Key::kDelete},
    {KEY_PPAGE, "[5~", Key::kPageUp},  {KEY_A3, nullptr, Key::kPageUp},    // A3: keypad PgUp
    {KEY_NPAGE, "[6~", Key::kPageDown}, {KEY_C3, nullptr, Key::kPageDown},  // C3: keypad PgDn
    {KEY_ENTER, "OM", Key::kEnter},    // keypad Enter
    {KEY_BACKSPACE, nullptr, Key::kBackspace},
    {KEY_F(1), "OP", Key::Function(1)}, {0, "[11~", Key::Function(1)}, {0, "[[A", Key::Function(1)},
    {KEY_F(2), "OQ", Key::Function(2)}, {0, "[12~", Key::Function(2)}, {0, "[[B", Key::Function(2)},
    {KEY_F(3), "OR", Key::Function(3)}, {0, "[13~", Key::Function(3)}, {0, "[[C", Key::Function(3)},
    {KEY_F(4), "OS", Key::Function(4)}, {0, "[14~", Key::Function(4)}, {0, "[[D", Key::Function(4)},
    {KEY_F(5), "[15~", Key::Function(5)}, {0, "[[E", Key::Function(5)},
    {KEY_F(6), "[17~", Key::Function(6)},  {KEY_F(7), "[18~", Key::Function(7)},
    {KEY_F(8), "[19~", Key::Function(8)},  {KEY_F(9), "[20~", Key::Function(9)},
    {KEY_F(10), "[21~", Key::Function(10)},
    // Keys of the viewer beyond the PC's: Ctrl+Home and Ctrl+End (xterm,
    // rxvt, vt forms), Shift+F7 (xterm; rxvt and the Linux console send F17),
    // Alt+X (Escape and the letter).
    {0, "[1;5H", Key::kCtrlHome},  {0, "O5H", Key::kCtrlHome},
    {0, "[1;5~", Key::kCtrlHome},  {0, "[7^", Key::kCtrlHome},
    {0, "[1;5F", Key::kCtrlEnd},   {0, "O5F", Key::kCtrlEnd},
    {0, "[4;5~", Key::kCtrlEnd},   {0, "[8^", Key::kCtrlEnd},
    {0, "[18;2~", Key::kShiftF7},  {0, "[31~", Key::kShiftF7},
    {0, "x", Key::kAltX},          {0, "X", Key::kAltX},
};

constexpr uint32_t kEscapeChar = 27;
constexpr uint32_t kDeleteChar = 127;
// The PC's keyboard read takes a character byte E0h for the mark of a key
// of the separate cursor block, so the character typed as E0h is no key.
constexpr uint8_t kExtendedMark = 0xE0;

KeyCode FromSequence(const char* text) {
  for (const TerminalKey& k : kTerminalKeys) {
    if (k.sequence && strcmp(k.sequence, text) == 0) return k.key;
  }
  return Key::kUnknown;
}

KeyCode FromCursesKey(uint32_t code) {
  for (const TerminalKey& k : kTerminalKeys) {
    if (k.curses != 0 && static_cast<uint32_t>(k.curses) == code) return k.key;
  }
  // Codes not in the table (F11 and up, the keys a terminal description
  // adds) mean different keys on different terminals: the sequence bound to
  // the code says which.
  KeyCode key = Key::kUnknown;
  if (char* bound = keybound(static_cast<int>(code), 0)) {
    if (bound[0] == kEscapeChar) key = FromSequence(bound + 1);
    free(bound);
  }
  return key;
}

KeyCode FromCharacter(uint32_t c) {
  if (c == kEscapeChar) return Key::kEscape;
  if (c == kDeleteChar) return Key::kBackspace;
  if (c == 0) return Key::kUnknown;  // Ctrl+2
  if (c < 0x80) return Key::Char(static_cast<uint16_t>(c));
  // A character from the terminal: its code page 437 byte, as typed on a PC
  // with Alt and the keypad; characters the code page lacks are not keys.
  for (int b = 0x80; b < 0x100; ++b) {
    if (Cp437ToUnicode(static_cast<uint8_t>(b)) == static_cast<char32_t>(c)) {
      return b == kExtendedMark ? Key::kUnknown : Key::Char(static_cast<uint16_t>(b));
    }
  }
  return Key::kUnknown;
}

// After Escape: an escape sequence, an Alt combination, or Escape alone.
KeyCode AfterEscape(const terminal::NextInput& next) {
  terminal::Input in;
  if (!next(in)) return Key::kEscape;
  // Alt with a special key: the PC gives nothing a program here uses.
  if (in.isKeyCode) return Key::kUnknown;
  if (in.value != '[' && in.value != 'O') {
    // Alt+key: the PC gives the key's scan code and no character; of these
    // the program reads Alt+X only.
    const char alt[2] = {static_cast<char>(in.value), 0};
    return in.value < 0x80 ? FromSequence(alt) : Key::kUnknown;
  }
  // Collect the rest: parameters and intermediates, then one final byte
  // (the Linux console's function keys add one more after "[["). Bounded by
  // the buffer.
  char text[16] = {static_cast<char>(in.value)};
  size_t n = 1;
  while (n < sizeof text - 1) {
    if (!next(in) || in.isKeyCode || in.value > 0x7E) break;
    const char c = static_cast<char>(in.value);
    text[n++] = c;
    const bool linuxFunction = n == 2 && text[0] == '[' && c == '[';
    // After "O" only modifier digits come before the final byte ("\eO5P").
    const bool parameter = (c >= '0' && c <= '9') || c == ';';
    if (text[0] == 'O' && !parameter) break;
    if (!linuxFunction && c >= 0x40 && c <= 0x7E) break;
    if (c < 0x20) break;
  }
  text[n] = 0;
  return FromSequence(text);
}

// Reads the next unit without waiting; false when there is none.
bool ReadNow(WINDOW* w, terminal::Input& in) {
  wint_t key = 0;
  wtimeout(w, 0);
  const int result = wget_wch(w, &key);
  wtimeout(w, -1);
  if (result == ERR) return false;
  in = {result == KEY_CODE_YES, static_cast<uint32_t>(key)};
  return true;
}

// Standard input hung up or closed: no key will ever come.
bool InputGone() {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  if (poll(&p, 1, 0) < 0) return false;
  return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

class TerminalKeySource : public KeySource {
 public:
  KeyEvent Read() override {
    if (resized_) {  // found by KeyReady
      resized_ = false;
      return KeyEvent::Resized();
    }
    if (ended_) {
      // Later reads keep a loop that does not stop from spinning.
      SystemClock().SleepMs(kEndedPaceMs);
      return KeyEvent::Ended();
    }
    // Errors that are not a hang-up (a signal, say) are retried a bounded
    // number of times.
    for (int errors = 0; errors < kMaxErrors;) {
      if (!terminal::Start() || terminal::QuitRequested()) break;
      terminal::Refresh();
      WINDOW* w = terminal::KeyWindow();
      wint_t key = 0;
      const int result = wget_wch(w, &key);
      if (result == ERR) {
        if (InputGone() || terminal::QuitRequested()) break;
        ++errors;
        SystemClock().SleepMs(kErrorPauseMs);
        continue;
      }
      if (result == KEY_CODE_YES && key == KEY_RESIZE) {
        terminal::OnResize();
        return KeyEvent::Resized();
      }
      // While the terminal is too small nobody sees what a key would do.
      if (terminal::TooSmall()) continue;
      const terminal::Input first{result == KEY_CODE_YES, static_cast<uint32_t>(key)};
      const auto next = [w](terminal::Input& in) { return ReadNow(w, in); };
      return KeyEvent::Of(terminal::TranslateInput(first, next));
    }
    ended_ = true;
    return KeyEvent::Ended();
  }

  bool KeyReady() override {
    // A quit signal: Read ends the input at once.
    if (!ended_ && terminal::QuitRequested()) return true;
    if (ended_ || !terminal::Start()) return false;
    terminal::Refresh();
    WINDOW* w = terminal::KeyWindow();
    terminal::Input in;
    if (!ReadNow(w, in)) return false;
    if (in.isKeyCode && in.value == KEY_RESIZE) {
      // The event waits for the next Read, so the program lays its screen
      // out anew even when only a poll saw it.
      terminal::OnResize();
      resized_ = true;
      return true;
    }
    // While the terminal is too small nobody sees what a key would do.
    if (terminal::TooSmall()) return false;
    if (in.isKeyCode) {
      ungetch(static_cast<int>(in.value));
    } else {
      unget_wch(static_cast<wchar_t>(in.value));
    }
    return true;
  }

  bool WaitForInput(uint32_t ms) override {
    if (ended_ || !terminal::Start() || terminal::QuitRequested()) return true;
    terminal::Refresh();
    WINDOW* w = terminal::KeyWindow();
    wint_t key = 0;
    wtimeout(w, static_cast<int>(ms));
    const int result = wget_wch(w, &key);
    wtimeout(w, -1);
    if (result == ERR) return InputGone() || terminal::QuitRequested();
    // Read takes it from here (a resize and an escape sequence included).
    if (result == KEY_CODE_YES)
      ungetch(static_cast<int>(key));
    else
      unget_wch(static_cast<wchar_t>(key));
    return true;
  }

 private:
  static constexpr int kMaxErrors = 100;
  static constexpr uint32_t kErrorPauseMs = 10;
  static constexpr uint32_t kEndedPaceMs = 50;
  bool ended_ = false;
  bool resized_ = false;  // a resize KeyReady found, not yet read
};

TerminalKeySource g_terminalKeys;
KeySource* g_keys = &g_terminalKeys;

}  // namespace

namespace terminal {

KeyCode TranslateInput(Input first, const NextInput& next) {
  if (first.isKeyCode) return FromCursesKey(first.value);
  if (first.value == kEscapeChar) return AfterEscape(next);
  return FromCharacter(first.value);
}

}  // namespace terminal

KeySource& TerminalKeys() { return g_terminalKeys; }
KeySource& Keys() { return *g_keys; }
void SetKeys(KeySource* keys) { g_keys = keys ? keys : &g_terminalKeys; }
