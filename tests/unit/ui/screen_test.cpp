/*
 * Exercises the text screen layer on a simulated console: colours, video modes, positioned text,
 * fills, and teletype output with scrolling. Many tests compare two places, the console cells and
 * the shadow copy in the screen buffer, because text goes to both while mirroring is on and
 * restoring a rectangle reads the copy back. The buffer is optional: CreateBuffer comes first
 * where a test needs the copy, and the tests without it pin down what the calls do then. The last
 * test leaves the simulated console and checks that simple queries do not start the real terminal.
 */
#include "ui/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "base/mem.h"
#include "platform/console.h"
#include "support/screen_fixture.h"
#include "ui/window.h"

namespace {

using ScreenTest = ScreenFixture;

TEST_F(ScreenTest, ColourRoundTrips) {
  struct Case {
    uint8_t before;
    uint8_t attr;
    uint8_t expected;
  };
  // With bit 7 set, only the low four bits are taken and the old background stays: 0x8C over 0x30
  // gives 0x3C. With bit 7 clear, the whole attribute replaces the old one.
  const Case cases[] = {
      {0x00, 0x4F, 0x4F},  // white on red
      {0x00, 0x38, 0x38},
      {0x30, 0x8C, 0x3C},  // bit 7: foreground 12, background kept
      {0x70, 0xF1, 0x71},
      {0x1E, 0x07, 0x07},
  };
  for (const Case& c : cases) {
    ScreenSetColor(c.before);
    EXPECT_EQ(ScreenSetColor(c.attr), 0);
    EXPECT_EQ(ScreenGetColor(), c.expected) << std::hex << int(c.attr);
  }
}

TEST_F(ScreenTest, VideoModesBySize) {
  struct Case {
    int32_t width, height;
    StatusWord status;
    int32_t mode;
  };
  // The order matters: the unsupported size comes last and must leave the mode 0x102 set by the
  // row before it.
  const Case cases[] = {
      {40, 25, kStatusOk, 1},       {80, 25, kStatusOk, 3},        {320, 200, kStatusOk, 0x0D},
      {640, 200, kStatusOk, 0x0E},  {640, 480, kStatusOk, 0x12},   {800, 600, kStatusOk, 0x102},
      {80, 50, kStatusUnsupportedMode, 0x102},  // unchanged
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenSetVideoMode(c.width, c.height), c.status) << c.width << "x" << c.height;
    EXPECT_EQ(console.VideoMode(), c.mode) << c.width << "x" << c.height;
  }
  ScreenSetVideoMode(40, 25);
  int32_t size[2];
  EXPECT_EQ(ScreenGetTextSize(size), 0);
  EXPECT_EQ(size[0], 40);
  EXPECT_EQ(size[1], 25);
}

TEST_F(ScreenTest, ResolutionSelectsRows) {
  console.SetHighRows(50);
  int32_t size[2];
  ScreenSetResolution(true);
  ScreenGetTextSize(size);
  EXPECT_EQ(size[0], 80);
  EXPECT_EQ(size[1], 50);
  EXPECT_EQ(console.VideoMode(), 3);
  ScreenSetResolution(false);
  ScreenGetTextSize(size);
  EXPECT_EQ(size[1], 25);
}

TEST_F(ScreenTest, CursorShapes) {
  ScreenShowCursor(false);
  EXPECT_EQ(console.CursorShape(), 0x2000);
  ScreenShowCursor(true);
  EXPECT_EQ(console.CursorShape(), 0x0607);
  ScreenGotoXY(7, 3);
  EXPECT_EQ(console.X(), 7);
  EXPECT_EQ(console.Y(), 3);
}

TEST_F(ScreenTest, BufferStartsBlankWithItsGeometry) {
  CreateBuffer();
  const ScreenBuffer* b = Screen();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->columns, 80);
  EXPECT_EQ(b->rows, 25);
  EXPECT_EQ(b->regionRight, 79);
  EXPECT_EQ(b->regionBottom, 24);
  EXPECT_EQ(b->statusX, 1);
  EXPECT_EQ(b->statusY, 24);
  EXPECT_EQ(b->colour, 7);
  // The cell array is two columns and two rows larger than the screen: (80 + 2) * (25 + 2) = 2214.
  EXPECT_EQ(b->cellCount, 82u * 27u);
  EXPECT_TRUE(b->mirroring);
  EXPECT_FALSE(b->suspended);
  EXPECT_TRUE(b->shadowFromBuffer);
  EXPECT_EQ(b->firstWindow, nullptr);
  for (uint32_t i = 0; i < b->cellCount; ++i) ASSERT_EQ(b->cells[i], u' ') << i;
}

TEST_F(ScreenTest, BufferCreationOutOfMemory) {
  // Creation allocates the record first, then the cells. 0 fails the first allocation and leaves
  // no record; 1 lets the record through and fails the cells, so Destroy has to cope with a
  // half-built buffer.
  for (long failAt : {0L, 1L}) {
    MemFailAfter(failAt);
    EXPECT_EQ(ScreenBufferCreate(), kStatusOutOfMemory) << failAt;
    MemFailAfter(-1);
    // The record (when it was allocated) stays for Destroy to free.
    EXPECT_EQ(Screen() != nullptr, failAt == 1);
    ScreenBufferDestroy();
    EXPECT_EQ(Screen(), nullptr);
  }
  ScreenBufferDestroy();  // nothing left: does nothing
  ScreenSetMirroring(false);
}

TEST_F(ScreenTest, PutTextWidths) {
  CreateBuffer();
  console.Fill('#', 0x07);
  ScreenPutText(2, 3, u"abc", 10, 0x1E);
  // A width of 10 pads the three letters with seven blanks, up to column 11; the # in column 12
  // shows that the padding stops there.
  EXPECT_EQ(Text(2, 3, 11), "abc       #");
  EXPECT_EQ(console.AttrAt(2, 3), 0x1E);
  EXPECT_EQ(console.AttrAt(11, 3), 0x1E);
  EXPECT_EQ(Shadow(2, 3, 11), "abc        ");
  EXPECT_EQ(Screen()->cursorX, 10);

  // Width 300 and an unlimited text are both cut to 255 characters; the
  // rest of a row continues on the next one.
  const std::u16string longText(300, u'x');
  // A width of 0 means no limit. From row 5, 255 characters fill three rows of 80 (240) and leave
  // 15 for row 8, so column 15 there keeps its old content.
  for (uint32_t width : {300u, 0u}) {
    console.Fill('#', 0x07);
    console.ResetWrites();
    ScreenPutText(0, 5, longText.c_str(), width, 0x07);
    EXPECT_EQ(console.Writes(), 255u) << width;
    EXPECT_EQ(Text(0, 8, 16), "xxxxxxxxxxxxxxx#") << width;
    EXPECT_EQ(Shadow(0, 8, 16), "xxxxxxxxxxxxxxx ") << width;
  }
}

TEST_F(ScreenTest, PutTextShowsWideUnitsAsQuestionMarks) {
  CreateBuffer();
  ScreenPutText(0, 0, u"a\u00DA\u2500b", 0, 0x07);
  EXPECT_EQ(Text(0, 0, 4), "a\xDA?b");
  // The buffer keeps the full 16-bit unit; only the console, with one byte per cell, gets the
  // question mark.
  EXPECT_EQ(Screen()->cells[2], u'\u2500');
}

TEST_F(ScreenTest, NoMirroringWhenOffOrSuspended) {
  CreateBuffer();
  // Pass 0 turns mirroring off, pass 1 leaves it on but suspends the buffer. Either alone must
  // keep the text and the cursor out of the buffer, while the console is still written.
  for (int which = 0; which < 2; ++which) {
    ScreenBuffer* b = Screen();
    b->cursorX = 4;
    if (which == 0) ScreenSetMirroring(false);
    if (which == 1) b->suspended = true;
    ScreenPutText(4, 2, u"hidden", 0, 0x07);
    EXPECT_EQ(Text(4, 2, 6), "hidden");
    EXPECT_EQ(Shadow(4, 2, 6), "      ");
    EXPECT_EQ(b->cursorX, 4);
    // Both switches go back so that the second pass tests suspension by itself.
    ScreenSetMirroring(true);
    b->suspended = false;
    console.Fill(' ', 0x07);
  }
}

TEST_F(ScreenTest, SingleCharactersAreNotMirrored) {
  CreateBuffer();
  ScreenPutChar(3, 3, 0xDB, 0x15);
  EXPECT_EQ(console.CharAt(3, 3), 0xDB);
  EXPECT_EQ(console.AttrAt(3, 3), 0x15);
  ScreenFillChar(0, 4, 0xC4, 255, 0x1F);
  EXPECT_EQ(Text(0, 7, 16), std::string(15, '\xC4') + " ");
  EXPECT_EQ(Shadow(0, 3, 80), std::string(80, ' '));
  EXPECT_EQ(Shadow(0, 4, 80), std::string(80, ' '));

  console.ResetWrites();
  // Unlike ScreenPutText, which cuts a long text to 255, the fill rejects a count above 255
  // outright and draws nothing.
  ScreenFillChar(0, 10, 'z', 256, 0x1F);
  ScreenFillChar(0, 10, 'z', 0, 0x1F);
  EXPECT_EQ(console.Writes(), 0u);
}

TEST_F(ScreenTest, FillRectEdges) {
  struct Case {
    int32_t left, top, right, bottom;
    size_t cells;
  };
  // An empty width draws nothing, but the top row is drawn even when bottom lies above it. A row
  // may be at most 255 cells wide.
  const Case cases[] = {
      {10, 5, 19, 7, 30},    // 10 x 3
      {10, 5, 9, 7, 0},      // right < left
      {10, 7, 19, 5, 10},    // bottom < top: row top only
      {0, 0, 254, 0, 255},   // the widest line
      {0, 0, 255, 0, 0},     // too wide
  };
  for (const Case& c : cases) {
    console.ResetWrites();
    ScreenFillRect(c.left, c.top, c.right, c.bottom, 0x30);
    EXPECT_EQ(console.Writes(), c.cells) << c.left << "," << c.top << "-" << c.right << "," << c.bottom;
  }
  EXPECT_EQ(console.AttrAt(10, 7), 0x30);
  EXPECT_EQ(console.AttrAt(10, 8), 0x07);
}

TEST_F(ScreenTest, ClearResetsShadowCopyAndTeletype) {
  CreateBuffer();
  ScreenBuffer* b = Screen();
  // With the region starting at row 1, clearing must put the teletype cursor on row 1, not row 0.
  b->regionTop = 1;
  ScreenPutText(0, 0, u"text", 0, 0x07);
  ScreenClear(0x1F);
  EXPECT_EQ(Text(0, 0, 4), "    ");
  EXPECT_EQ(console.AttrAt(79, 24), 0x1F);
  EXPECT_EQ(Shadow(0, 0, 4), "    ");
  EXPECT_EQ(b->colour, 0x1F);
  EXPECT_EQ(b->cursorX, 0);
  EXPECT_EQ(b->cursorY, 1);
}

TEST_F(ScreenTest, RestoreRectFromShadowCopy) {
  CreateBuffer();
  ScreenClear(0x1E);
  ScreenPutText(10, 5, u"under the box", 0, 0x4F);
  // Mirroring is off while the box covers the text, as for a real popup; the restore turns it on
  // again.
  ScreenSetMirroring(false);
  ScreenFillRect(8, 4, 30, 6, 0x70);
  ScreenRestoreRect(8, 4, 30, 6);
  // The rectangle is 23 columns wide from column 8: two blanks, the 13 characters from column 10,
  // then eight blanks.
  EXPECT_EQ(Text(8, 5, 23), "  under the box        ");
  EXPECT_EQ(console.AttrAt(10, 5), 0x1E);  // the buffer colour, not the text's
  EXPECT_EQ(console.AttrAt(30, 6), 0x1E);
  EXPECT_TRUE(Screen()->mirroring);
}

int g_repaints = 0;
int32_t g_repaintRect[4];
// A plain function cannot reach a test's locals, so the call count and rectangle go into globals;
// the test zeroes the count before use.
void RecordRepaint(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  ++g_repaints;
  g_repaintRect[0] = left;
  g_repaintRect[1] = top;
  g_repaintRect[2] = right;
  g_repaintRect[3] = bottom;
}

// Once a window is linked, the restore passes the rectangle to the repaint handler and neither
// draws from the shadow copy nor turns mirroring on.
TEST_F(ScreenTest, RestoreRectAsksWindowsWhenLinked) {
  CreateBuffer();
  Window window{};
  Screen()->firstWindow = &window;
  ScreenSetRepaintHandler(RecordRepaint);
  ScreenSetMirroring(false);
  g_repaints = 0;
  console.Fill('#', 0x07);
  ScreenRestoreRect(1, 2, 3, 4);
  EXPECT_EQ(g_repaints, 1);
  EXPECT_EQ(g_repaintRect[0], 1);
  EXPECT_EQ(g_repaintRect[3], 4);
  EXPECT_FALSE(Screen()->mirroring);
  EXPECT_EQ(console.CharAt(1, 2), '#');
  // The window is a local variable, so the buffer must not point to it after the test returns.
  Screen()->firstWindow = nullptr;
}

TEST_F(ScreenTest, RestoreRectWithoutBufferDoesNothing) {
  console.Fill('#', 0x07);
  ScreenRestoreRect(0, 0, 10, 10);
  EXPECT_EQ(console.CharAt(5, 5), '#');
}

TEST_F(ScreenTest, WriteScrollsTheRegion) {
  CreateBuffer();
  ScreenBuffer* b = Screen();
  b->regionTop = 1;
  b->regionBottom = 23;
  ScreenPutText(0, 0, u"menu", 0, 0x70);
  ScreenPutText(0, 1, u"first", 0, 0x07);
  ScreenPutText(0, 2, u"second", 0, 0x07);
  ScreenPutText(0, 24, u"status", 0, 0x70);
  b->cursorX = b->regionLeft;
  b->cursorY = 23;
  // The line feed on the region's last row moves rows 1 to 23 up by one: "ab" goes to row 22,
  // "second" to row 1, and "first" is lost. Rows 0 and 24 lie outside the region and stay. The
  // result is the length passed in, 10, not the five characters of the text.
  EXPECT_EQ(ScreenWrite(0x07, u"ab\ncd", 10), 10);
  EXPECT_EQ(b->cursorY, 23);
  EXPECT_EQ(Text(0, 22, 2), "ab");
  EXPECT_EQ(Text(0, 23, 3), "cd ");
  EXPECT_EQ(Text(0, 1, 6), "second");
  EXPECT_EQ(Shadow(0, 1, 6), "second");
  EXPECT_EQ(Text(0, 0, 4), "menu");
  EXPECT_EQ(Text(0, 24, 6), "status");
  EXPECT_EQ(b->cursorX, 2);
}

TEST_F(ScreenTest, WriteStopsBeforeTheRegionsLastColumn) {
  CreateBuffer();
  ScreenBuffer* b = Screen();
  b->cursorX = 70;
  b->cursorY = 3;
  // Columns 70 to 78 take nine characters; column 79, the region's last, is never written. The
  // call still returns the 99 it was given, and only a call that starts on a full line returns 0.
  EXPECT_EQ(ScreenWrite(0x07, u"0123456789\nnext", 99), 99);
  EXPECT_EQ(Text(70, 3, 10), "012345678 ");
  EXPECT_EQ(b->cursorY, 3);  // the line feed was dropped with the rest
  EXPECT_EQ(Text(0, 4, 4), "    ");
  // Now the line is full.
  EXPECT_EQ(ScreenWrite(0x07, u"x", 99), 0);
  EXPECT_EQ(console.CharAt(79, 3), ' ');
}

TEST_F(ScreenTest, WriteCarriageReturnGoesToRegionStart) {
  CreateBuffer();
  ScreenBuffer* b = Screen();
  b->regionLeft = 5;
  b->cursorX = 5;
  b->cursorY = 2;
  // The carriage return goes to regionLeft, column 5, so XY overwrites "ab" and leaves "cd".
  ScreenWrite(0x07, u"abcd\rXY", 20);
  EXPECT_EQ(Text(5, 2, 4), "XYcd");
}

TEST_F(ScreenTest, PrintfAtFormatsAndCuts) {
  CreateBuffer();
  ScreenClear(0x1F);
  // The result is 127 although only four characters are printed, so it cannot serve as the text
  // length.
  EXPECT_EQ(ScreenPrintfAt(2, 4, u"%s=%d", u"n", 42), 127);
  EXPECT_EQ(Text(2, 4, 5), "n=42 ");
  EXPECT_EQ(console.AttrAt(2, 4), 0x1F);
  ScreenSetColor(0x4E);
  ScreenPrintfAtColor(2, 5, u"%s", u"red");
  EXPECT_EQ(console.AttrAt(2, 5), 0x4E);
  // A bad conversion is written as it stands.
  ScreenPrintfAt(2, 6, u"%d", u"text");
  EXPECT_EQ(Text(2, 6, 3), "%d ");
}

TEST_F(ScreenTest, TeletypeWithoutBufferWritesAtItsOwnCursor) {
  ScreenPrintfAt(2, 3, u"%d", 12);
  // Without a buffer, output continues where the last print ended, in column 4, and the line feed
  // leads to column 0 of the next row.
  ScreenWrite(0x07, u"ab\ncd", 20);
  EXPECT_EQ(Text(2, 3, 4), "12ab");
  EXPECT_EQ(Text(0, 4, 2), "cd");
}

}  // namespace

namespace {

// What batch mode calls on the real terminal backend must leave the
// terminal alone.
TEST(TerminalBackendTest, SizeAndColourQueriesDoNotStartTheTerminal) {
  SetTextConsole(nullptr);
  ScreenSetColor(Colors::kScreen);
  EXPECT_EQ(ScreenGetColor(), 7);
  ScreenSetColor(0x8C);
  EXPECT_EQ(ScreenGetColor(), 0x0C);
  int32_t size[2] = {0, 0};
  ScreenGetTextSize(size);
  EXPECT_EQ(size[0], 80);
  EXPECT_EQ(size[1], 25);
  ScreenGotoXY(3, 4);
  ScreenShowCursor(false);
  ScreenShowCursor(true);
  EXPECT_FALSE(TerminalActive());
  // The colour outlives this test, so it is put back for whatever runs next.
  ScreenSetColor(Colors::kScreen);
}

}  // namespace
