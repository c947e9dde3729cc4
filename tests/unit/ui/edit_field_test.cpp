/*
 * Runs the one-line editor on scripted keys and checks the edited text, the screen, the caret and
 * the way each call ends. Edit queues the keys, lets EditField work on a zero-filled buffer and
 * copies the result back. The editor's state lives in the fixture and survives from one call to
 * the next, which is how resuming after Insert is tested; table-driven tests reset it for each
 * case. Tests that need the screen between two keys call EditField directly with a recording key
 * source.
 */
#include "ui/edit_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screen_fixture.h"

namespace {

constexpr int32_t kX = 23, kY = 7;
constexpr Point kAt{kX, kY};
constexpr uint32_t kWidth = 45, kCapacity = 256;
constexpr uint8_t kField = 0x1F, kSelected = 0x5F;

class EditFieldTest : public ScreenFixture {
 protected:
  // Runs the editor on text with the keys given; returns its result.
  EditEnd Edit(std::u16string& text, const std::vector<KeyCode>& script, uint32_t width = kWidth,
               uint32_t capacity = kCapacity) {
    // Zero-filling terminates the text wherever it ends, and the last element lies beyond the
    // capacity given to the editor.
    buffer.assign(capacity + 1, u'\0');
    std::copy(text.begin(), text.end(), buffer.begin());
    // These keys go behind any that a test has already queued itself.
    for (KeyCode k : script) keys.Push(k);
    const EditEnd result = EditField(state, kAt, buffer.data(), width, capacity, kField, kSelected);
    text = buffer.data();
    return result;
  }
  std::vector<char16_t> buffer;
  EditFieldState state;
};

TEST_F(EditFieldTest, FreshTextIsSelectedAndReplacedByTyping) {
  std::u16string name = u"SELLOG.TXT";
  // Fresh text counts as selected, so the first character replaces all ten.
  EXPECT_EQ(Edit(name, {Key::Char('x'), Key::kEnter}), EditEnd::Enter);
  EXPECT_EQ(name, u"x");
  EXPECT_EQ(Text(kX, kY, 3), "x  ");
  EXPECT_EQ(console.AttrAt(kX, kY), kField);
  EXPECT_EQ(console.CursorShape(), 0x2000);  // hidden again
}

TEST_F(EditFieldTest, FirstMovementKeepsTheText) {
  std::u16string name = u"SELLOG.TXT";
  // Seen before the first key: the text in the selected attribute.
  keys.Push(Key::kLeft);
  keys.Push(Key::kEnter);
  buffer.assign(kCapacity, u'\0');
  std::copy(name.begin(), name.end(), buffer.begin());
  // Installed before the call, so that shots[0] is the screen at the first read, before a key has
  // taken effect.
  RecordingKeys peek(console, keys);
  SetKeys(&peek);
  EXPECT_EQ(EditField(state, kAt, buffer.data(), kWidth, kCapacity, kField, kSelected), EditEnd::Enter);
  ASSERT_FALSE(peek.shots.empty());
  EXPECT_EQ(peek.shots[0].Text(kX, kY, 10), "SELLOG.TXT");
  EXPECT_EQ(peek.shots[0].AttrAt(kX, kY), kSelected);
  EXPECT_EQ(peek.shots[0].X(), kX + 10);
  EXPECT_EQ(std::u16string(buffer.data()), name);
  // The caret starts behind the tenth character and Left takes it to 9. Nothing is scrolled, so
  // index and column are equal.
  EXPECT_EQ(state.editCaret, 9u);
  EXPECT_EQ(state.editCaretColumn, 9u);
  EXPECT_EQ(console.AttrAt(kX, kY), kField);
}

TEST_F(EditFieldTest, LongTextShowsItsTailThenHomeShowsItsHead) {
  std::u16string text;
  // The letters repeat only every 26 places, so text shown from a wrong offset would not match.
  for (int i = 0; i < 60; ++i) text.push_back(static_cast<char16_t>(u'A' + i % 26));
  keys.Push(Key::kHome);
  keys.Push(Key::kEnter);
  RecordingKeys peek(console, keys);
  SetKeys(&peek);
  std::vector<char16_t> buf(kCapacity, u'\0');
  std::copy(text.begin(), text.end(), buf.begin());
  EXPECT_EQ(EditField(state, kAt, buf.data(), kWidth, kCapacity, kField, kSelected), EditEnd::Enter);
  ASSERT_EQ(peek.shots.size(), 2u);
  // The caret behind the last character needs a cell of its own, which leaves 44 of 45 for text:
  // 60 - 44 = 16 is the first index shown.
  std::string tail(text.begin() + 16, text.end());
  EXPECT_EQ(peek.shots[0].Text(kX, kY, 45), tail + " ");
  EXPECT_EQ(peek.shots[0].X(), kX + 44);
  std::string head(text.begin(), text.begin() + 45);
  EXPECT_EQ(peek.shots[1].Text(kX, kY, 45), head);
  EXPECT_EQ(peek.shots[1].X(), kX);
}

TEST_F(EditFieldTest, TypingPastTheFieldScrolls) {
  std::u16string text;
  keys.PushText(u"abcdefg");
  EXPECT_EQ(Edit(text, {Key::kEnter}, 5, 64), EditEnd::Enter);
  EXPECT_EQ(text, u"abcdefg");
  // Seven characters in five cells: four are shown, and the caret takes the last cell. Caret 7 is
  // scroll 3 plus column 4.
  EXPECT_EQ(Text(kX, kY, 5), "defg ");
  EXPECT_EQ(state.editScroll, 3u);
  EXPECT_EQ(state.editCaretColumn, 4u);
  EXPECT_EQ(console.X(), kX + 4);
}

TEST_F(EditFieldTest, InsertEndsAndTheNextCallResumes) {
  std::u16string text = u"abcdefghij";
  // Insert switches the mode and ends the call, leaving the caret at 10 - 2 = 8 and a mark that
  // the next call continues this edit.
  EXPECT_EQ(Edit(text, {Key::kLeft, Key::kLeft, Key::kInsert}), EditEnd::Insert);
  EXPECT_TRUE(state.overwriteMode);
  EXPECT_TRUE(state.editResume);
  EXPECT_EQ(state.editCaret, 8u);
  // Same caret, text no longer selected: overwrite at index 8.
  EXPECT_EQ(Edit(text, {Key::Char('Z'), Key::kEnter}), EditEnd::Enter);
  EXPECT_EQ(text, u"abcdefghZj");
  EXPECT_FALSE(state.editResume);
  // The mode stays for the next fresh call; insert mode comes back with Insert.
  EXPECT_EQ(Edit(text, {Key::kHome, Key::Char('Y'), Key::kEnter}), EditEnd::Enter);
  // This call started fresh, yet Y replaced the first letter instead of being put before it, so
  // overwrite mode had stayed on.
  EXPECT_EQ(text, u"YbcdefghZj");
}

TEST_F(EditFieldTest, FullBufferIgnoresCharacters) {
  // A capacity of 256 counts the terminator, so 255 characters are a full buffer.
  const std::u16string full(255, u'f');
  for (bool middle : {false, true}) {
    std::u16string text = full;
    std::vector<KeyCode> script;
    if (middle) script = {Key::kHome, Key::kRight};
    else script = {Key::kEnd};
    script.push_back(Key::Char('x'));
    script.push_back(Key::kEnter);
    EXPECT_EQ(Edit(text, script), EditEnd::Enter);
    EXPECT_EQ(text, full) << middle;
  }
  // One less fits.
  std::u16string text(254, u'f');
  // The x takes the last free place and the y is dropped.
  Edit(text, {Key::kEnd, Key::Char('x'), Key::Char('y'), Key::kEnter});
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(text.back(), u'x');
}

TEST_F(EditFieldTest, EditingKeys) {
  struct Case {
    const char16_t* before;
    std::vector<KeyCode> script;
    const char16_t* after;
    const char* what;
  };
  // On fresh text the caret is at the end while everything is selected. Backspace therefore
  // removes it all, Delete finds nothing behind the caret, and a movement key keeps the text and
  // drops the selection.
  const Case cases[] = {
      {u"abc", {Key::kHome, Key::kBackspace}, u"abc", "Backspace at the start"},
      {u"abc", {Key::kEnd, Key::kDelete}, u"abc", "Delete at the end"},
      {u"abc", {Key::kDelete}, u"abc", "Delete on the selection's end"},
      {u"abc", {Key::kBackspace}, u"", "Backspace on the selection"},
      {u"abc", {Key::kLeft, Key::kBackspace}, u"ac", "Backspace in the middle"},
      {u"abc", {Key::kHome, Key::kDelete}, u"bc", "Delete at the start"},
      {u"abc", {Key::kHome, Key::Char('X')}, u"Xabc", "insert at the start"},
      {u"abc", {Key::kPageDown, Key::Char('d')}, u"abcd", "PgDn ends the selection"},
      {u"abc", {Key::kPageUp, Key::kUnknown, Key::kUnknown}, u"abc", "keys that mean nothing"},
      {u"abc", {Key::kUnknown, Key::kUnknown, Key::Char('d')}, u"d", "unknown keys keep the selection"},
      {u"abc", {Key::kHome, Key::kEnd, Key::Char('d')}, u"abcd", "End"},
  };
  for (const Case& c : cases) {
    // A fresh state makes each case start with its text selected, whatever the one before left
    // behind.
    state = EditFieldState{};
    keys.Clear();
    std::u16string text = c.before;
    std::vector<KeyCode> script = c.script;
    script.push_back(Key::kEnter);
    EXPECT_EQ(Edit(text, script), EditEnd::Enter) << c.what;
    EXPECT_EQ(text, std::u16string(c.after)) << c.what;
    const EditFieldState& s = state;
    // The invariant that every edit has to keep: the caret's index is the first index shown plus
    // the caret's column.
    EXPECT_EQ(s.editCaret, s.editScroll + s.editCaretColumn) << c.what;
  }
}

TEST_F(EditFieldTest, EndingKeys) {
  struct Case {
    KeyCode key;
    EditEnd end;
    int32_t keyCode;  // the key the end stands for
  };
  // A line feed ends the edit just as Enter does and gives the same key code, 13.
  const Case cases[] = {
      {Key::kEnter, EditEnd::Enter, 13},
      {Key::Char(kCharLineFeed), EditEnd::Enter, 13},
      {Key::kEscape, EditEnd::Escape, 23},
      {Key::kTab, EditEnd::Tab, 9},
      {Key::kUp, EditEnd::Up, 1},
      {Key::kDown, EditEnd::Down, 2},
      {Key::kF1, EditEnd::F1, 11},
      {Key::Function(5), EditEnd::F5, 15},
      {Key::Function(6), EditEnd::F6, 16},
      {Key::kInsert, EditEnd::Insert, 7},
  };
  for (const Case& c : cases) {
    state = EditFieldState{};
    keys.Clear();
    std::u16string text = u"name";
    const EditEnd end = Edit(text, {c.key});
    EXPECT_EQ(end, c.end) << std::hex << c.key;
    EXPECT_EQ(EditEndKey(end), c.keyCode) << std::hex << c.key;
    EXPECT_EQ(text, u"name");
    // The ending key was the only one read, so the editor did not wait for another.
    EXPECT_EQ(keys.DryReads(), 0u);
  }
}

}  // namespace
