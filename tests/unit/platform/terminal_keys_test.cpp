// The one table from terminal input to keys.
#include "platform/linux/terminal_keys.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

// Has to stand before curses.h, which looks at it to decide whether to declare its wide-character
// part.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace {

using terminal::Input;

// The flag is needed because the numbers overlap: 259 is KEY_UP as a key code but U+0103 as a
// character.
Input Code(int curses) { return Input{true, static_cast<uint32_t>(curses)}; }

// What the terminal sends, unit by unit: curses key codes and text.
struct Sent {
  std::vector<Input> units;
  // The constructors are implicit so that a table row can give a bare key code, a string or a list
  // of units.
  Sent(int curses) : units{Code(curses)} {}  // NOLINT: a single key code
  Sent(const char16_t* text) {               // NOLINT: text typed or sent
    // The loop stops at the first zero, so a zero unit cannot be sent as text; the Ctrl+2 row
    // gives a vector for that reason.
    for (; *text; ++text) units.push_back(Input{false, *text});
  }
  Sent(std::vector<Input> u) : units(std::move(u)) {}  // NOLINT
};

struct Case {
  const char* what;
  Sent sent;
  KeyCode key;
  size_t leftOver = 0;  // units the key does not take
};

TEST(TerminalKeysTest, InputToKeys) {
  // Modifier 5 in a sequence is Ctrl and 2 is Shift. A combination without a key of its own gives
  // kUnknown and not the plain key, so ESC [1;5C is not Right. The vt numbers skip 16: F5 is 15,
  // F6 to F10 are 17 to 21. In a new row, a hex escape takes in all hex digits that follow it, so
  // a letter from a to f right after \x1b needs a separate string literal.
  const Case cases[] = {
      // Keys curses knows by code, the keypad's included.
      {"Up", KEY_UP, Key::kUp},
      {"Page Down", KEY_NPAGE, Key::kPageDown},
      {"Insert", KEY_IC, Key::kInsert},
      {"Delete", KEY_DC, Key::kDelete},
      {"keypad Home", KEY_A1, Key::kHome},
      {"keypad Page Up", KEY_A3, Key::kPageUp},
      {"keypad End", KEY_C1, Key::kEnd},
      {"keypad Page Down", KEY_C3, Key::kPageDown},
      {"keypad Enter", KEY_ENTER, Key::kEnter},
      {"Backspace key", KEY_BACKSPACE, Key::kBackspace},
      {"F1", KEY_F(1), Key::Function(1)},
      {"F10", KEY_F(10), Key::Function(10)},
      {"F11", KEY_F(11), Key::kUnknown},
      {"F12", KEY_F(12), Key::kUnknown},
      {"Shift+Tab", KEY_BTAB, Key::kUnknown},
      {"keypad centre", KEY_B2, Key::kUnknown},
      {"Shift+Left", KEY_SLEFT, Key::kUnknown},
      {"a key the terminal description adds (xterm's Ctrl+Up)", KEY_MAX + 5, Key::kUnknown},
      // Characters: code page 437 bytes, as typed on the PC.
      {"letter", u"a", Key::Char('a')},
      {"Space", u" ", Key::kSpace},
      {"Tab", u"\t", Key::kTab},
      {"Enter", u"\r", Key::kEnter},
      {"Ctrl+Enter", u"\n", Key::Char(kCharLineFeed)},
      {"Ctrl+A", u"\x01", Key::Char(1)},
      {"Backspace as Ctrl+H", u"\b", Key::kBackspace},
      {"Backspace as DEL", u"\x7f", Key::kBackspace},
      {"Ctrl+2", std::vector<Input>{Input{false, 0}}, Key::kUnknown},
      {"e acute", u"\u00e9", Key::Char(0x82)},
      {"light shade", u"\u2591", Key::Char(0xB0)},
      {"alpha is byte E0h, the mark of the cursor block", u"\u03b1", Key::kUnknown},
      {"the glyph of a control byte", u"\u263a", Key::kUnknown},
      {"a character the code page lacks", u"\u4e2d", Key::kUnknown},
      // Escape alone, escape sequences, Alt combinations.
      {"Escape", u"\x1b", Key::kEscape},
      {"CSI Up", u"\x1b[A", Key::kUp},
      {"SS3 Left", u"\x1bOD", Key::kLeft},
      {"CSI Home", u"\x1b[H", Key::kHome},
      {"SS3 End", u"\x1bOF", Key::kEnd},
      {"vt Home", u"\x1b[1~", Key::kHome},
      {"rxvt End", u"\x1b[8~", Key::kEnd},
      {"Page Up", u"\x1b[5~", Key::kPageUp},
      {"keypad Enter in application mode", u"\x1bOM", Key::kEnter},
      {"SS3 F4", u"\x1bOS", Key::Function(4)},
      {"vt F5", u"\x1b[15~", Key::Function(5)},
      {"vt F6 after the gap", u"\x1b[17~", Key::Function(6)},
      {"vt F10", u"\x1b[21~", Key::Function(10)},
      {"Linux console F3", u"\x1b[[C", Key::Function(3)},
      {"vt F11", u"\x1b[23~", Key::kUnknown},
      {"unknown sequence", u"\x1b[99~", Key::kUnknown},
      {"Ctrl+Right", u"\x1b[1;5C", Key::kUnknown},
      {"Ctrl+F1 in SS3 form", u"\x1bO5P", Key::kUnknown},
      {"Alt+X", u"\x1bx", Key::kAltX},
      {"Alt+Shift+X", u"\x1bX", Key::kAltX},
      {"Alt+Y", u"\x1by", Key::kUnknown},
      {"xterm Ctrl+Home", u"\x1b[1;5H", Key::kCtrlHome},
      {"xterm Ctrl+End in SS3 form", u"\x1bO5F", Key::kCtrlEnd},
      {"rxvt Ctrl+Home", u"\x1b[7^", Key::kCtrlHome},
      {"vt Ctrl+End", u"\x1b[4;5~", Key::kCtrlEnd},
      {"xterm Shift+F7", u"\x1b[18;2~", Key::kShiftF7},
      {"Linux console Shift+F7 (F17)", u"\x1b[31~", Key::kShiftF7},
      {"Shift+F5", u"\x1b[15;2~", Key::kUnknown},
      {"Ctrl+L", u"\x0c", Key::kCtrlL},
      {"Ctrl+Q", u"\x11", Key::kCtrlQ},
      {"Ctrl+U", u"\x15", Key::kCtrlU},
      {"Alt+Escape", u"\x1b\x1b", Key::kUnknown},
      {"Alt with a key code", std::vector<Input>{Input{false, 27}, Code(KEY_UP)}, Key::kUnknown},
      // A key takes its own units and no more.
      {"sequence then a letter", u"\x1b[Ax", Key::kUp, 1},
      {"SS3 with modifier then a letter", u"\x1bO5Px", Key::kUnknown, 1},
      {"Alt+X then a letter", u"\x1bxy", Key::kAltX, 1},
      {"letter then more", u"ab", Key::Char('a'), 1},
  };
  for (const Case& c : cases) {
    // Needs at least one unit in each row, since front() and begin() + 1 are undefined on an empty
    // list.
    std::deque<Input> rest(c.sent.units.begin() + 1, c.sent.units.end());
    const KeyCode key = terminal::TranslateInput(c.sent.units.front(), [&](Input& in) {
      // False means that nothing more is waiting, which is what tells the Escape key from the
      // start of a sequence.
      if (rest.empty()) return false;
      in = rest.front();
      rest.pop_front();
      return true;
    });
    EXPECT_EQ(key, c.key) << c.what;
    // ESC [ A x has four units, of which Up takes three and leaves 1. Taking more would swallow
    // the next key, and taking fewer would turn the rest of a sequence into typed letters; unknown
    // sequences must be used up as well.
    EXPECT_EQ(rest.size(), c.leftOver) << c.what;
  }
}

}  // namespace
