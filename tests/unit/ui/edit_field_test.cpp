#include "ui/edit_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screen_fixture.h"

namespace {

constexpr int32_t kX = 23, kY = 7;
constexpr uint32_t kWidth = 45, kCapacity = 256;
constexpr uint8_t kField = 0x1F, kSelected = 0x5F;

class EditFieldTest : public ScreenFixture {
 protected:
  // Runs the editor on text with the keys given; returns its result.
  int32_t Edit(std::u16string& text, const std::vector<KeyCode>& script, uint32_t width = kWidth,
               uint32_t capacity = kCapacity) {
    buffer.assign(capacity + 1, u'\0');
    std::copy(text.begin(), text.end(), buffer.begin());
    for (KeyCode k : script) keys.Push(k);
    const int32_t result = EditField(kX, kY, buffer.data(), width, capacity, kField, kSelected);
    text = buffer.data();
    return result;
  }
  std::vector<char16_t> buffer;
};

TEST_F(EditFieldTest, FreshTextIsSelectedAndReplacedByTyping) {
  std::u16string name = u"SELLOG.TXT";
  EXPECT_EQ(Edit(name, {Key::Char('x'), Key::kEnter}), 13);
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
  RecordingKeys peek(console, keys);
  SetKeys(&peek);
  EXPECT_EQ(EditField(kX, kY, buffer.data(), kWidth, kCapacity, kField, kSelected), 13);
  ASSERT_FALSE(peek.shots.empty());
  EXPECT_EQ(peek.shots[0].Text(kX, kY, 10), "SELLOG.TXT");
  EXPECT_EQ(peek.shots[0].AttrAt(kX, kY), kSelected);
  EXPECT_EQ(peek.shots[0].X(), kX + 10);
  EXPECT_EQ(std::u16string(buffer.data()), name);
  EXPECT_EQ(EditState().editCaret, 9u);
  EXPECT_EQ(EditState().editCaretColumn, 9u);
  EXPECT_EQ(console.AttrAt(kX, kY), kField);
}

TEST_F(EditFieldTest, LongTextShowsItsTailThenHomeShowsItsHead) {
  std::u16string text;
  for (int i = 0; i < 60; ++i) text.push_back(static_cast<char16_t>(u'A' + i % 26));
  keys.Push(Key::kHome);
  keys.Push(Key::kEnter);
  RecordingKeys peek(console, keys);
  SetKeys(&peek);
  std::vector<char16_t> buf(kCapacity, u'\0');
  std::copy(text.begin(), text.end(), buf.begin());
  EXPECT_EQ(EditField(kX, kY, buf.data(), kWidth, kCapacity, kField, kSelected), 13);
  ASSERT_EQ(peek.shots.size(), 2u);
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
  EXPECT_EQ(Edit(text, {Key::kEnter}, 5, 64), 13);
  EXPECT_EQ(text, u"abcdefg");
  EXPECT_EQ(Text(kX, kY, 5), "defg ");
  EXPECT_EQ(EditState().editScroll, 3u);
  EXPECT_EQ(EditState().editCaretColumn, 4u);
  EXPECT_EQ(console.X(), kX + 4);
}

TEST_F(EditFieldTest, InsertEndsAndTheNextCallResumes) {
  std::u16string text = u"abcdefghij";
  EXPECT_EQ(Edit(text, {Key::kLeft, Key::kLeft, Key::kInsert}), 7);
  EXPECT_TRUE(EditState().overwriteMode);
  EXPECT_TRUE(EditState().editResume);
  EXPECT_EQ(EditState().editCaret, 8u);
  // Same caret, text no longer selected: overwrite at index 8.
  EXPECT_EQ(Edit(text, {Key::Char('Z'), Key::kEnter}), 13);
  EXPECT_EQ(text, u"abcdefghZj");
  EXPECT_FALSE(EditState().editResume);
  // The mode stays for the next fresh call; insert mode comes back with Insert.
  EXPECT_EQ(Edit(text, {Key::kHome, Key::Char('Y'), Key::kEnter}), 13);
  EXPECT_EQ(text, u"YbcdefghZj");
}

TEST_F(EditFieldTest, FullBufferIgnoresCharacters) {
  const std::u16string full(255, u'f');
  for (bool middle : {false, true}) {
    std::u16string text = full;
    std::vector<KeyCode> script;
    if (middle) script = {Key::kHome, Key::kRight};
    else script = {Key::kEnd};
    script.push_back(Key::Char('x'));
    script.push_back(Key::kEnter);
    EXPECT_EQ(Edit(text, script), 13);
    EXPECT_EQ(text, full) << middle;
  }
  // One less fits.
  std::u16string text(254, u'f');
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
    EditFieldReset();
    keys.Clear();
    std::u16string text = c.before;
    std::vector<KeyCode> script = c.script;
    script.push_back(Key::kEnter);
    EXPECT_EQ(Edit(text, script), 13) << c.what;
    EXPECT_EQ(text, std::u16string(c.after)) << c.what;
    const EditFieldState& s = EditState();
    EXPECT_EQ(s.editCaret, s.editScroll + s.editCaretColumn) << c.what;
  }
}

TEST_F(EditFieldTest, EndingKeys) {
  struct Case {
    KeyCode key;
    int32_t result;
  };
  const Case cases[] = {
      {Key::kEnter, 13},      {Key::Char(kCharLineFeed), 13}, {Key::kEscape, 23},
      {Key::kTab, 9},         {Key::kUp, 1},                  {Key::kDown, 2},
      {Key::kF1, 11},         {Key::Function(5), 15},         {Key::Function(6), 16},
      {Key::kInsert, 7},
  };
  for (const Case& c : cases) {
    EditFieldReset();
    keys.Clear();
    std::u16string text = u"name";
    EXPECT_EQ(Edit(text, {c.key}), c.result) << std::hex << c.key;
    EXPECT_EQ(text, u"name");
    EXPECT_EQ(keys.DryReads(), 0u);
  }
}

}  // namespace
