#include "ui/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/mem.h"
#include "base/wide.h"
#include "platform/test/scripted_keys.h"

namespace {

TEST(KeyReadTest, TakesKeysFromTheSourceAndReadsAResizeAsEscapeUntilTaken) {
  ScriptedKeys keys;
  SetKeys(&keys);
  KeyReader& reader = Keyboard();
  reader.Reset();
  keys.Push(Key::kDown);
  keys.PushEvent(KeyEvent::Resized());
  keys.PushText(u"x");
  EXPECT_TRUE(KeyReady());
  EXPECT_EQ(KeyRead(), Key::kDown);
  // A resize reads as Escape until the main loop takes it: every dialog
  // closes, and the key typed meanwhile waits.
  EXPECT_EQ(KeyRead(), Key::kEscape);
  EXPECT_TRUE(reader.ResizePending());
  EXPECT_FALSE(KeyReady());
  EXPECT_EQ(KeyRead(), Key::kEscape);
  // Loops that read events see the resize again, not Escape.
  EXPECT_EQ(reader.Next(), KeyEvent::Resized());
  EXPECT_EQ(keys.Pending(), 1u);
  EXPECT_TRUE(reader.TakeResize());
  EXPECT_FALSE(reader.TakeResize());
  EXPECT_EQ(KeyRead(), Key::Char('x'));
  EXPECT_FALSE(reader.InputEnded());
  EXPECT_FALSE(KeyReady());
  // A dry script answers Escape and never blocks.
  EXPECT_EQ(KeyRead(), Key::kEscape);
  EXPECT_EQ(keys.DryReads(), 1u);
  // A poll that reads the source itself hands its resize on.
  reader.NoteResize();
  EXPECT_EQ(reader.Next(), KeyEvent::Resized());
  EXPECT_TRUE(reader.TakeResize());
  SetKeys(nullptr);
}

TEST(KeyReadTest, EndOfInputReadsAsEscapeAndSaysSo) {
  ScriptedKeys keys;
  SetKeys(&keys);
  KeyReader& reader = Keyboard();
  reader.Reset();
  keys.PushEvent(KeyEvent::Ended());
  keys.PushEvent(KeyEvent::Ended());
  keys.Push(Key::kTab);
  EXPECT_EQ(KeyRead(), Key::kEscape);
  EXPECT_TRUE(reader.InputEnded());
  EXPECT_EQ(reader.Next(), KeyEvent::Ended());
  // Only the read that found the keyboard gone says so.
  EXPECT_EQ(KeyRead(), Key::kTab);
  EXPECT_FALSE(reader.InputEnded());
  SetKeys(nullptr);
}

TEST(KeyReadTest, IdleHookRunsWhileNoKeyComesAndMayReplaceItself) {
  // A source that has nothing for the first two waits.
  struct SlowKeys : ScriptedKeys {
    int idle = 2;
    bool WaitForInput(uint32_t) override { return idle-- <= 0; }
  } keys;
  SetKeys(&keys);
  KeyReader& reader = Keyboard();
  reader.Reset();
  keys.Push(Key::kEnter);
  int first = 0, second = 0;
  reader.SetIdleHook(10, [&] {
    ++first;
    // A read inside the hook waits plainly; a new hook set here stays.
    EXPECT_EQ(KeyRead(), Key::kEnter);
    keys.Push(Key::kEnter);
    reader.SetIdleHook(10, [&] { ++second; });
  });
  EXPECT_EQ(KeyRead(), Key::kEnter);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  reader.SetIdleHook(0, nullptr);
  reader.Reset();
  SetKeys(nullptr);
}

struct WrapCase {
  const char16_t* text;
  uint32_t width;
  std::vector<std::u16string> lines;
};

TEST(WrapTest, CountMatchesTheLines) {
  const WrapCase cases[] = {
      WrapCase{u"", 10, {u""}},
      WrapCase{u"aaaaa bbbbb ccccc", 10, {u"aaaaa", u"bbbbb", u"ccccc"}},
      WrapCase{u"ab\ncd", 10, {u"ab", u"cd"}},
      WrapCase{u"short\n", 10, {u"short"}},
      WrapCase{u"0123456789", 10, {u"0123456789"}},
      WrapCase{u"01234567890", 10, {u"0123456789", u"0"}},
      WrapCase{u"a\n\nb", 10, {u"a", u"", u"b"}},
      WrapCase{u"\n", 10, {u""}},
      WrapCase{u"one two three four", 9, {u"one two", u"three", u"four"}},
      // A word longer than the line is cut at the width.
      WrapCase{u"abcdefghijklmnopqrstuvwxy", 10, {u"abcdefghij", u"klmnopqrst", u"uvwxy"}},
      // A word that fills the line exactly: the blank or line feed after it
      // ends the line and starts no line of its own.
      WrapCase{u"0123456789 next", 10, {u"0123456789", u"next"}},
      WrapCase{u"0123456789\nnext", 10, {u"0123456789", u"next"}},
      WrapCase{u"0123456789\n", 10, {u"0123456789"}},
      WrapCase{u"0123456789\n\nb", 10, {u"0123456789", u"", u"b"}},
      // A blank at the start is no break point.
      WrapCase{u" abcdefghijk", 10, {u" abcdefghi", u"jk"}},
      // Carriage returns stay in their line.
      WrapCase{u"abc def\r ghi", 5, {u"abc", u"def\r", u"ghi"}},
      WrapCase{u"ab", 0, {u"a", u"b"}},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(NarrowFromWide(c.text) + " / width " + std::to_string(c.width));
    const int32_t count = TextWrapCount(c.text, c.width);
    ASSERT_EQ(count, static_cast<int32_t>(c.lines.size()));
    std::vector<char16_t*> lines(static_cast<size_t>(count) + 1, nullptr);
    ASSERT_EQ(TextWrap(lines.data(), c.text, c.width), count);
    for (int32_t i = 0; i < count; ++i) {
      EXPECT_EQ(std::u16string(lines[i]), c.lines[i]) << i;
      MemFree(lines[i]);
    }
  }
}

TEST(WrapOutOfMemoryTest, KeepsTheLinesAlreadyMade) {
  std::vector<char16_t*> lines(4, nullptr);
  MemFailAfter(1);
  EXPECT_EQ(TextWrap(lines.data(), u"aaaaa bbbbb ccccc", 10), kWrapOutOfMemory);
  MemFailAfter(-1);
  ASSERT_NE(lines[0], nullptr);
  EXPECT_EQ(std::u16string(lines[0]), u"aaaaa");
  EXPECT_EQ(lines[1], nullptr);
  MemFree(lines[0]);
}

}  // namespace
