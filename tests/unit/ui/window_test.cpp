/*
 * Checks the window functions by drawing on the in-memory console and reading back characters and
 * attributes. A typical test makes a window with Make or WindowCreate, hands it lines from
 * Numbered through Lines::Give, shows it, sends keys, and compares the window's fields and the
 * screen with worked-out values. The strings stay with the test, so a Lines object has to live as
 * long as its window uses them. Tests that expect a scroll bar on the screen set
 * Screen()->activeWindow before WindowShow. WindowRepaintTest builds two linked windows once and
 * keeps a snapshot that its tests compare with.
 */
#include "ui/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/mem.h"
#include "base/wide.h"
#include "ui/box.h"
#include "unit/ui/toolkit_fixture.h"

namespace {

// The three attributes share a background and differ in the foreground, so an attribute check
// tells which of them a cell was drawn with.
constexpr uint8_t kFrame = 0x17, kActive = 0x15, kScroll = 0x1F;

// Lines owned by the test, handed to a window as its list.
struct Lines {
  std::vector<std::u16string> text;
  // These aim into the strings of `text`. Adding, removing or reassigning a line can leave them
  // stale until Give runs again.
  std::vector<char16_t*> pointers;
  // Rebuilds the pointer array from scratch, so it may be called again after `text` changes. The
  // strings are null-terminated, and an empty `text` gives a count of 0.
  void Give(Window* w) {
    pointers.clear();
    for (auto& t : text) pointers.push_back(t.data());
    WindowSetLines(w, pointers.data(), static_cast<uint32_t>(pointers.size()));
  }
};

// count lines of exactly `length` characters: "Lnnn" then letters.
Lines Numbered(size_t count, size_t length) {
  Lines lines;
  for (size_t i = 0; i < count; ++i) {
    // The digits are the line's index modulo 1000: index 12 gives "L012". The padding letter
    // depends on its position, 'e' at position 4 and 'w' at 22, so a sideways shift shows in the
    // text.
    std::u16string t = u"L" + std::u16string(1, static_cast<char16_t>(u'0' + (i / 100) % 10)) +
                       std::u16string(1, static_cast<char16_t>(u'0' + (i / 10) % 10)) +
                       std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
    while (t.size() < length) t.push_back(static_cast<char16_t>(u'a' + t.size() % 26));
    // Matters for lengths below 4, where the "Lnnn" prefix alone is already too long.
    t.resize(length);
    lines.text.push_back(t);
  }
  return lines;
}

KeyCode Scan(uint16_t scan) { return KeyFromScan(scan); }

class WindowTest : public ToolkitTest {
 protected:
  // Both windows go first, while the screen they may be linked into still exists; the base class
  // then destroys the screen buffer and detaches the console. Tests that never created one of them
  // still pass it here, so WindowDestroy has to accept an untouched Window.
  void TearDown() override {
    for (Window* w : {&table, &info}) WindowDestroy(w);
    ToolkitTest::TearDown();
  }
  // A window over rows 2..12 (9 interior rows), optionally with five columns.
  void Make(Window* w, bool header, bool selectable, uint32_t bottom = 12) {
    // A failed ASSERT leaves this function and not the calling test. With the default bottom the
    // interior is rows 3 to 11 and columns 1 to 78.
    ASSERT_EQ(WindowCreate(w, 0, 2, 79, bottom, selectable, header ? u"Title row" : nullptr, kFrame,
                           kActive, kScroll, nullptr),
              kStatusOk);
    if (header) {
      // Each separator takes one cell after its column: 10 + 1 = 11, then 11 + 20 + 1 = 32, 63 and
      // 104. The last column has none.
      const uint32_t widths[] = {10, 20, 30, 40, 50};
      ASSERT_EQ(WindowSetColumns(w, 5, widths), kStatusOk);
    }
  }
  Window table, info;
};

TEST_F(WindowTest, CreateChecksTheGeometry) {
  // Corners are inclusive. The smallest accepted window has right - left = 7 and bottom - top = 3,
  // and the cases sit on both sides of each limit. Swapped corners must be refused too, although
  // their unsigned difference would wrap to a huge number.
  struct Case {
    uint32_t left, top, right, bottom;
    StatusWord expected;
  } cases[] = {
      {0, 2, 6, 10, kStatusBadGeometry}, {0, 2, 7, 10, kStatusOk},  {0, 2, 79, 4, kStatusBadGeometry},
      {0, 2, 79, 5, kStatusOk},          {10, 2, 5, 10, kStatusBadGeometry},
      {0, 10, 79, 2, kStatusBadGeometry},
  };
  for (const Case& c : cases) {
    Window w;
    EXPECT_EQ(WindowCreate(&w, c.left, c.top, c.right, c.bottom, true, nullptr, kFrame, kActive,
                           kScroll, nullptr),
              c.expected)
        << c.left << "," << c.top << "," << c.right << "," << c.bottom;
    // Also runs after a refused create, which must leave a window that can be destroyed.
    WindowDestroy(&w);
  }
  // The corners as a rectangle: none may lie left of or above the screen;
  // corners past the rectangle's range are refused before they are one.
  const struct {
    Rect frame;
    StatusWord expected;
  } rects[] = {
      {{0, 2, 7, 5}, kStatusOk},           {{-1, 2, 7, 5}, kStatusBadGeometry},
      {{0, -3, 7, 5}, kStatusBadGeometry}, {{INT32_MAX - 7, 0, INT32_MAX, 3}, kStatusOk},
      {{0, 0, 6, 3}, kStatusBadGeometry},  {{0, 0, 7, 2}, kStatusBadGeometry},
  };
  for (const auto& c : rects) {
    Window w;
    EXPECT_EQ(WindowCreate(&w, c.frame, BoxStyle{}, true, nullptr, nullptr), c.expected)
        << c.frame.left << "," << c.frame.top << "," << c.frame.right << "," << c.frame.bottom;
    if (c.expected == kStatusOk) {
      // The top and bottom borders take one row each.
      EXPECT_EQ(w.rows, static_cast<uint32_t>(c.frame.Height() - 2));
    }
    WindowDestroy(&w);
  }
  Window w;
  // 0x80000000 is one more than INT32_MAX, so a plain conversion to a signed coordinate could not
  // hold it.
  EXPECT_EQ(WindowCreate(&w, 0, 0, 0x80000000u, 5, true, nullptr, kFrame, kActive, kScroll, nullptr),
            kStatusBadGeometry);
}

TEST_F(WindowTest, CreateKeepsTheListAndReportsOutOfMemory) {
  Lines lines = Numbered(5, 10);
  // The list is given before the window is created; three failed creates, a successful one and a
  // failed WindowSetColumns must all leave it in place.
  lines.Give(&table);
  // Each round lets the allocation failure come one step later, and creation has to report it in
  // all three. A WindowCreate that allocates less often would need a lower bound here.
  for (long n = 0; n < 3; ++n) {
    MemFailAfter(n);
    EXPECT_EQ(WindowCreate(&table, 0, 2, 79, 12, false, u"h", kFrame, kActive, kScroll, nullptr),
              kStatusOutOfMemory)
        << n;
    EXPECT_FALSE(table.header);
  }
  MemFailAfter(-1);
  ASSERT_EQ(WindowCreate(&table, 0, 2, 79, 12, false, u"h", kFrame, kActive, kScroll, nullptr), kStatusOk);
  // The next allocation fails, so the column call must report it without disturbing the list.
  MemFailAfter(0);
  const uint32_t widths[] = {3, 4};
  EXPECT_EQ(WindowSetColumns(&table, 2, widths), kStatusOutOfMemory);
  EXPECT_EQ(table.lineCount, 5u);
  // The window's list pointer refers to a member of the same window, so a plain copy of a Window
  // would still point into the original. The ASSERT guards the dereference below.
  ASSERT_EQ(table.lines, &table.arrayLines);
  EXPECT_EQ(table.lines->Line(4), lines.text[4]);
}

TEST_F(WindowTest, VerticalScrollBarFromOneLineBeyondTheListRows) {
  struct Case {
    bool header;
    size_t lines;
    bool scrolls;
  } cases[] = {{false, 9, false}, {false, 10, true}, {true, 7, false}, {true, 8, true}};
  for (const Case& c : cases) {
    Window w;
    Make(&w, c.header, true);
    Lines lines = Numbered(c.lines, 20);
    lines.Give(&w);
    Screen()->activeWindow = &w;
    WindowShow(&w);
    WindowDrawFrame(&w, true);
    EXPECT_EQ(w.hasVScroll != 0, c.scrolls) << c.header << " " << c.lines;
    // The right edge below the header shows the thumb or the frame.
    const int32_t firstTrackRow = c.header ? 5 : 3;
    // The list is at its top, so the thumb (0xDB) must be in the first track cell; without a bar
    // the plain frame (0xB3) stays there.
    EXPECT_EQ(console.CharAt(79, firstTrackRow), c.scrolls ? 0xDB : 0xB3);
    // Unlinking a window leaves activeWindow alone, so it is cleared here before the local window
    // goes away.
    Screen()->activeWindow = nullptr;
    WindowDestroy(&w);
  }
}

TEST_F(WindowTest, HighlightStopsAtTheEndsOfShortAndLongLists) {
  const uint16_t U = kScanUp, D = kScanDown, PU = kScanPageUp, PD = kScanPageDown;
  // With 30 lines and 9 rows the last top line is 21. Page down goes 0, 9, 18, then 21 instead of
  // 27, keeping the row; one more press moves the highlight to row 8. With a header there are 7
  // rows and the tops are 7, 14, 21, 23. Page up mirrors this: nine downs give top 1, row 8, the
  // first page up gives top 0 with the row kept, and the second gives row 0.
  struct Case {
    const char* name;
    bool header;
    size_t lines;
    std::vector<uint16_t> keys;  // scan codes
    uint32_t topLine;
    int32_t row;
  } cases[] = {
      {"short: down past the end", false, 3, {D, D, D, D}, 0, 2},
      {"short: page down", false, 3, {PD}, 0, 2},
      {"short: page up at the top", false, 3, {D, D, PU}, 0, 0},
      {"long: up at the top", false, 30, {U}, 0, 0},
      {"long: down to the last row", false, 30, {D, D, D, D, D, D, D, D}, 0, 8},
      {"long: down scrolls", false, 30, {D, D, D, D, D, D, D, D, D}, 1, 8},
      {"long: page down keeps the row", false, 30, {PD}, 9, 0},
      {"long: page down stops at the end", false, 30, {PD, PD, PD}, 21, 0},
      {"long: page down at the end", false, 30, {PD, PD, PD, PD}, 21, 8},
      {"long: down at the end", false, 30, {PD, PD, PD, PD, D, D}, 21, 8},
      {"long: page up near the top", false, 30, {D, D, D, D, D, D, D, D, D, PU}, 0, 8},
      {"long: page up at the top", false, 30, {D, D, D, D, D, D, D, D, D, PU, PU}, 0, 0},
      {"header short: page down", true, 5, {PD}, 0, 4},
      {"header short: down past the end", true, 5, {D, D, D, D, D, D}, 0, 4},
      {"header long: page down", true, 30, {PD, PD, PD, PD}, 23, 0},
      {"header long: page down at the end", true, 30, {PD, PD, PD, PD, PD}, 23, 6},
  };
  for (const Case& c : cases) {
    Window w;
    Make(&w, c.header, true);
    Lines lines = Numbered(c.lines, 20);
    lines.Give(&w);
    WindowShow(&w);
    // nullopt means the key did not end the window's turn, even when the highlight could not move.
    for (uint16_t k : c.keys) EXPECT_EQ(WindowHandleKey(&w, Scan(k)), std::nullopt);
    EXPECT_EQ(w.topLine, c.topLine) << c.name;
    EXPECT_EQ(w.selectedRow, c.row) << c.name;
    // The highlighted row shows the selected line in black on grey.
    const int32_t y = 3 + c.row + (c.header ? 2 : 0);
    EXPECT_EQ(console.AttrAt(1, y), 0x70) << c.name;
    EXPECT_EQ(console.Text(1, y, 4), Narrow(lines.text[c.topLine + c.row].substr(0, 4))) << c.name;
    // A neighbour must have the normal colour, which shows that the old highlight was erased. It
    // is the row above, or the row below when the highlight is in the first list row.
    EXPECT_EQ(console.AttrAt(1, y == 3 + (c.header ? 2 : 0) ? y + 1 : y - 1), kFrame) << c.name;
    WindowDestroy(&w);
  }
}

TEST_F(WindowTest, ListWithoutHighlightScrollsItsTopLine) {
  Make(&table, false, false);
  Lines lines = Numbered(30, 20);
  lines.Give(&table);
  WindowShow(&table);
  const uint16_t scans[] = {kScanUp, kScanDown, kScanPageDown, kScanPageDown, kScanPageDown, kScanDown, kScanPageUp};
  // One value per key above. The third page down would reach 28 but stops at 30 - 9 = 21, the down
  // after it changes nothing, and page up gives 21 - 9 = 12.
  const uint32_t tops[] = {0, 1, 10, 19, 21, 21, 12};
  for (size_t i = 0; i < std::size(scans); ++i) {
    WindowHandleKey(&table, Scan(scans[i]));
    EXPECT_EQ(table.topLine, tops[i]) << i;
    EXPECT_EQ(table.selectedRow, kWindowNoHighlight);
  }
  EXPECT_EQ(console.Text(1, 3, 4), "L012");
  EXPECT_EQ(console.AttrAt(1, 3), kFrame);
}

TEST_F(WindowTest, ThumbReachesTheEndOfTheTrackExactlyAtTheEnd) {
  Make(&table, false, true, 22);  // 19 rows, track rows 3..21
  Lines lines = Numbered(300, 20);
  lines.Give(&table);
  Screen()->activeWindow = &table;
  WindowShow(&table);
  WindowDrawFrame(&table, true);
  EXPECT_EQ(console.CharAt(79, 3), 0xDB);
  // Fifteen pages of 19 lines would be 285, which is cut to the last top line, 300 - 19 = 281. The
  // further presses check that the end holds.
  for (int i = 0; i < 20; ++i) WindowHandleKey(&table, Scan(kScanPageDown));
  EXPECT_EQ(table.topLine, 281u);
  EXPECT_EQ(console.CharAt(79, 21), 0xDB);
  EXPECT_EQ(console.AttrAt(79, 21), 0x15);
  EXPECT_EQ(console.CharAt(79, 20), 0xB0);
  EXPECT_EQ(console.AttrAt(79, 20), kScroll);
  // The top line falls to 262, and the thumb must leave the last track cell as soon as the list is
  // no longer at its end.
  WindowHandleKey(&table, Scan(kScanPageUp));
  EXPECT_EQ(console.CharAt(79, 21), 0xB0);
  Screen()->activeWindow = nullptr;
}

TEST_F(WindowTest, RightNeverShowsPastTheLongestLine) {
  Make(&table, false, false);
  Lines lines = Numbered(5, 100);
  lines.Give(&table);
  WindowShow(&table);
  ASSERT_TRUE(table.hasHScroll);
  // More presses than the 22 columns there are to go, so the limit is what stops the offset.
  for (int i = 0; i < 40; ++i) WindowHandleKey(&table, Scan(kScanRight));
  EXPECT_EQ(table.hOffset, 100u - 78u);
  EXPECT_EQ(console.Text(1, 3, 78), Narrow(lines.text[0].substr(22)));
  for (int i = 0; i < 30; ++i) WindowHandleKey(&table, Scan(kScanLeft));
  EXPECT_EQ(table.hOffset, 0u);

  Make(&info, false, false);
  // 78 characters fill the interior exactly, the longest line that needs no horizontal scrolling.
  Lines fitting = Numbered(5, 78);
  fitting.Give(&info);
  WindowShow(&info);
  EXPECT_FALSE(info.hasHScroll);
  // Counting from here shows that a key without effect draws nothing at all, not even the same
  // cells again.
  console.ResetWrites();
  WindowHandleKey(&info, Scan(kScanRight));
  EXPECT_EQ(info.hOffset, 0u);
  EXPECT_EQ(console.Writes(), 0u);
}

TEST_F(WindowTest, ColumnJumpsGoToTheSeparators) {
  // Separators at columns 11, 32, 63 and 104; the offset stops at 160 - 78.
  const uint16_t R = kScanRight, F5 = kScanF5, F6 = kScanF6, E = kScanEnd, H = kScanHome;
  // A jump to separator 11 sets the offset to 11, which puts the separator under the left frame
  // and the next column's text in the first interior cell. F5 takes the next separator to the
  // right and F6 the nearest one to the left, or 0: from 40, F6 goes to 32. The fourth F5 would
  // want 104 but stops at 82, and F6 from there returns to 63.
  struct Case {
    std::vector<std::pair<uint16_t, int>> keys;  // key, repeat
    uint32_t offset;
  } cases[] = {
      {{{F5, 1}}, 11},          {{{F5, 2}}, 32},         {{{F5, 3}}, 63},
      {{{F5, 4}}, 82},          {{{F5, 6}}, 82},         {{{E, 1}}, 82},
      {{{F5, 2}, {F6, 1}}, 11}, {{{F5, 1}, {F6, 1}}, 0}, {{{R, 5}, {F6, 1}}, 0},
      {{{R, 40}, {F6, 1}}, 32}, {{{F5, 3}, {H, 1}}, 0},  {{{R, 82}, {F6, 1}}, 63},
  };
  for (const Case& c : cases) {
    Window w;
    Make(&w, true, true);
    Lines lines = Numbered(20, 160);
    lines.Give(&w);
    WindowShow(&w);
    for (auto [key, repeat] : c.keys)
      for (int i = 0; i < repeat; ++i) WindowHandleKey(&w, Scan(key));
    EXPECT_EQ(w.hOffset, c.offset) << c.keys.front().first << " x" << c.keys.front().second;
    // Every separator inside the frame shows its junctions; the rest is the edge.
    for (int32_t x = 1; x < 79; ++x) {
      // Separator positions count from the unscrolled screen column, so at offset 82 the one at
      // 104 is expected at x = 22.
      const bool junction = x + c.offset == 11 || x + c.offset == 32 || x + c.offset == 63 ||
                            x + c.offset == 104;
      // With a title set, the cells from its start to the right end are left out of both edges;
      // without one, the whole width is checked.
      const bool titled = x >= w.titleAt.x && w.title[0];
      if (titled) continue;
      EXPECT_EQ(console.CharAt(x, 2), junction ? 194 : 196) << "top " << x << " at " << c.offset;
      EXPECT_EQ(console.CharAt(x, 12), junction ? 193 : 196) << "bottom " << x << " at " << c.offset;
    }
    WindowDestroy(&w);
  }

  // A single column: End goes to the last column of the longest line.
  ASSERT_EQ(WindowCreate(&table, 0, 2, 79, 12, true, u"One", kFrame, kActive, kScroll, nullptr), kStatusOk);
  // The column is wider than the lines, which shows that the limit comes from the longest line,
  // 160 - 78 = 82, and not from the column width. There is no separator, so F5 has nowhere further
  // to go.
  const uint32_t one[] = {200};
  ASSERT_EQ(WindowSetColumns(&table, 1, one), kStatusOk);
  Lines lines = Numbered(20, 160);
  lines.Give(&table);
  WindowShow(&table);
  WindowHandleKey(&table, Scan(kScanEnd));
  EXPECT_EQ(table.hOffset, 82u);
  WindowHandleKey(&table, Scan(kScanF5));
  EXPECT_EQ(table.hOffset, 82u);
}

TEST_F(WindowTest, RowsBelowTheListShowTheHeaderSeparators) {
  ASSERT_EQ(WindowCreate(&table, 0, 2, 79, 12, false, u"No  | Time  | Sensor", kFrame, kActive, kScroll,
                         nullptr),
            kStatusOk);
  // Separators fall at screen columns 4 + 1 = 5 and 5 + 6 + 1 = 12, where the header and the lines
  // have their own bars.
  const uint32_t widths[] = {4, 6, 8};
  ASSERT_EQ(WindowSetColumns(&table, 3, widths), kStatusOk);
  Lines lines;
  // The literals are split after \xB3 because a hex escape takes in all hex digits that follow,
  // such as the "12" of the time or the "F" of "Fan".
  lines.text = {u"1   \xB3" u"12:00 \xB3" u"Fan", u"2   \xB3" u"12:01 \xB3" u"Temp\r\nrest"};
  lines.Give(&table);
  WindowShow(&table);
  EXPECT_EQ(console.Text(1, 3, 20), "No  | Time  | Sensor");
  EXPECT_EQ(console.CharAt(0, 4), 195);
  EXPECT_EQ(console.CharAt(79, 4), 180);
  EXPECT_EQ(console.CharAt(1, 4), 196);
  EXPECT_EQ(console.CharAt(5, 4), 197);
  EXPECT_EQ(console.CharAt(12, 4), 197);
  EXPECT_EQ(console.Text(1, 6, 20), "2   \xB3" "12:01 \xB3" "Temp    ");  // cut at the CR
  // The header is in row 3, its separator line in row 4 and the two lines in rows 5 and 6, so
  // these five rows have no line of their own.
  for (int32_t y = 7; y <= 11; ++y) {
    EXPECT_EQ(console.CharAt(5, y), 179) << y;
    EXPECT_EQ(console.CharAt(12, y), 179) << y;
    EXPECT_EQ(console.CharAt(6, y), ' ') << y;
  }
  EXPECT_EQ(console.CharAt(5, 2), 194);
  EXPECT_EQ(console.CharAt(12, 12), 193);
}

TEST_F(WindowTest, ActiveAndInactiveLook) {
  Make(&table, true, true);
  Lines lines = Numbered(40, 160);
  // Forty lines of 160 characters exceed both the 7 list rows and the 78 columns, so the active
  // window has both bars.
  lines.Give(&table);
  WideCopy(table.title, u" SEL ");
  Screen()->activeWindow = &table;
  WindowShow(&table);
  WindowDrawFrame(&table, true);
  // The five-character title is centred, starting at column 37.
  const int32_t titleX = (79 - 5) / 2;
  EXPECT_EQ(console.Text(titleX, 2, 5), " SEL ");
  EXPECT_EQ(console.AttrAt(titleX, 2), 0x15);
  EXPECT_EQ(console.CharAt(0, 2), 0xDA);
  EXPECT_EQ(console.AttrAt(0, 2), kActive);
  // Right edge: frame beside the header, then the vertical bar.
  EXPECT_EQ(console.CharAt(79, 3), 0xB3);
  EXPECT_EQ(console.CharAt(79, 4), 180);
  EXPECT_EQ(console.AttrAt(79, 4), 0x15);
  EXPECT_EQ(console.CharAt(79, 5), 0xDB);
  EXPECT_EQ(console.CharAt(79, 6), 0xB0);
  EXPECT_EQ(console.AttrAt(79, 6), kScroll);
  // Bottom edge: the horizontal bar, no junctions.
  EXPECT_EQ(console.CharAt(1, 12), 0xDB);
  EXPECT_EQ(console.CharAt(11, 12), 0xB0);
  EXPECT_EQ(console.CharAt(79, 12), 0xD9);

  // Both the screen's active window and the flag passed below say inactive. The bars must give way
  // to the plain frame, and the junction at column 11 comes back where the horizontal bar covered
  // it.
  Screen()->activeWindow = nullptr;
  WindowDrawFrame(&table, false);
  EXPECT_EQ(console.AttrAt(titleX, 2), 0x71);
  EXPECT_EQ(console.CharAt(79, 5), 0xB3);
  EXPECT_EQ(console.AttrAt(79, 5), kFrame);
  EXPECT_EQ(console.CharAt(11, 12), 193);
  EXPECT_EQ(console.AttrAt(11, 12), kFrame);
  EXPECT_EQ(console.AttrAt(0, 4), kFrame);
}

// Prepares two adjoining windows, rows 2 to 15 and 16 to 23, that are linked, drawn and scrolled.
// The picture in `full` is the reference for repainting, so a test must not send keys or change
// lines before comparing.
class WindowRepaintTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A scrolled, active table with a header over an inactive info window.
    Make(&table, true, true, 15);
    tableLines = Numbered(300, 160);
    tableLines.Give(&table);
    WideCopy(table.title, u" Events ");
    ASSERT_EQ(WindowCreate(&info, 0, 16, 79, 23, false, nullptr, kFrame, kActive, kScroll, nullptr), kStatusOk);
    infoLines = Numbered(3, 30);
    // Replaced before Give, which takes the address of each string's characters.
    infoLines.text[1] = u"tab\there\rhidden";
    infoLines.Give(&info);
    WindowLink(&info);
    WindowLink(&table);
    // Set before the first drawing, so that the table is drawn as the active window from the
    // start.
    Screen()->activeWindow = &table;
    WindowShow(&table);
    WindowShow(&info);
    WindowDrawFrame(&table, true);
    for (uint16_t k : {kScanPageDown, kScanDown, kScanF5, kScanRight})
      WindowHandleKey(&table, KeyFromScan(k));
    full = Snapshot();
  }
  // Members and not locals of SetUp, because the windows use these strings until TearDown destroys
  // them.
  Lines tableLines, infoLines;
  Grid full;
};

TEST_F(WindowRepaintTest, RepaintsExactlyTheCellsInsideTheRectangle) {
  // Corners are inclusive and may lie off the screen. This local type hides the library's Rect
  // within the test.
  struct Rect {
    int32_t left, top, right, bottom;
  } rects[] = {
      {0, 2, 79, 23},    // both windows whole
      {20, 5, 50, 10},   // inside the table
      {-5, 8, 90, 9},    // across the table from side to side
      {30, 0, 40, 24},   // top to bottom, through the rows no window covers
      {70, 14, 85, 17},  // the corner where both windows meet
      {79, 2, 79, 15},   // the vertical scroll bar alone
  };
  for (const Rect& r : rects) {
    // The filler differs from what the windows draw, so both a cell that was missed and one
    // painted outside the rectangle show up.
    console.Fill('#', 0x4F);
    WindowRepaintRect(r.left, r.top, r.right, r.bottom);
    for (int32_t y = 0; y < 25; ++y)
      for (int32_t x = 0; x < 80; ++x) {
        // Rows 0, 1 and 24 belong to neither window and must keep the filler even when the
        // rectangle crosses them.
        const bool inside = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom && y >= 2 && y <= 23;
        const MemoryConsole::Cell want = inside ? CellOf(full, x, y) : MemoryConsole::Cell{'#', 0x4F};
        const MemoryConsole::Cell got = console.At(x, y);
        ASSERT_TRUE(got.ch == want.ch && got.attr == want.attr)
            << "rect " << r.left << "," << r.top << " cell " << x << "," << y << ": got " << int(got.ch)
            << "/" << int(got.attr) << " want " << int(want.ch) << "/" << int(want.attr);
      }
  }
}

TEST_F(WindowRepaintTest, ClosingAPopUpRestoresTheWindows) {
  struct Box {
    // The first box stops at 78,22 so that the rectangle restored below, one cell larger, ends at
    // the info window's corner, 79,23.
    int32_t left, top, right, bottom;
  } boxes[] = {{0, 2, 78, 22}, {5, 9, 70, 12}, {30, 12, 50, 19}};
  for (const Box& b : boxes) {
    ScreenSetMirroring(false);
    DrawBox(b.left, b.top, b.right, b.bottom, u" Pop-up ", FrameDouble, 0x4F, 0x4E, true);
    // Without a visible change here, the comparison after the restore would prove nothing.
    ASSERT_FALSE(Differences(full).empty());
    // Reaches one column and one row past the box. The comparison covers the whole screen, so
    // anything drawn beyond the corners must be gone as well.
    ScreenRestoreRect(b.left, b.top, b.right + 1, b.bottom + 1);
    EXPECT_EQ(Differences(full), std::vector<std::string>{}) << b.left << "," << b.top;
    // Restoring must leave mirroring as it found it, here off.
    EXPECT_FALSE(Screen()->mirroring);
  }
}

TEST_F(WindowRepaintTest, FullRedrawMatchesTheIncrementalDrawing) {
  // Everything is drawn anew over a screen that was built up key by key; a difference means one of
  // the two ways draws a cell wrongly.
  WindowDrawLines(&table);
  WindowDrawFrame(&table, true);
  EXPECT_EQ(Differences(full), std::vector<std::string>{});
  // The tab is drawn as its glyph and the line stops at the carriage return.
  EXPECT_EQ(console.Text(1, 18, 12), "tab\there    ");
}

TEST_F(WindowTest, KeyLoops) {
  Make(&table, false, false);
  Lines lines = Numbered(30, 20);
  lines.Give(&table);
  WindowShow(&table);
  // The letter and Escape do not end this loop; it goes on to Tab, and the down key has moved the
  // list by one line.
  Press({Key::kDown, Key::Char('a'), Key::kEscape, Key::kTab});
  EXPECT_EQ(WindowDefaultHandler(&table), FocusExit::Tab);
  EXPECT_EQ(table.topLine, 1u);
  Press({Key::kDown, Key::kF10});
  EXPECT_EQ(WindowDefaultHandler(&table), FocusExit::F10);
  // A keyboard that is gone, or a resize, hands the keys back as F10 does;
  // the resize stays for the main loop, and the key after it waits.
  keys.PushEvent(KeyEvent::Ended());
  EXPECT_EQ(WindowDefaultHandler(&table), FocusExit::F10);
  // The loop must stop at the end event and not ask for another key.
  EXPECT_EQ(keys.DryReads(), 0u);
  keys.PushEvent(KeyEvent::Resized());
  keys.Push(Key::kDown);
  EXPECT_EQ(WindowDefaultHandler(&table), FocusExit::F10);
  // The resize has not been taken yet, so a second call returns at once, and the down key is still
  // the one pending.
  EXPECT_EQ(WindowDefaultHandler(&table), FocusExit::F10);
  EXPECT_EQ(keys.Pending(), 1u);
  EXPECT_TRUE(Keyboard().TakeResize());
  // Drops the waiting down key, which would otherwise scroll the list in the modal run below.
  keys.Clear();

  Press({Key::kDown, Key::kEscape});
  // Unlike the default handler, the modal loop ends on Escape and reports it as Back.
  EXPECT_EQ(WindowRunModal(&table), FocusExit::Back);
  // Three down keys have been handled since the window was shown: two in the default handler and
  // one here.
  EXPECT_EQ(table.topLine, 3u);
  EXPECT_EQ(console.CharAt(79, 3), 0xB3);  // inactive again: no scroll bar
  EXPECT_EQ(console.AttrAt(79, 3), kFrame);
  Press({Key::kTab});
  EXPECT_EQ(WindowRunModal(&table), FocusExit::Tab);
}

TEST_F(WindowTest, WindowListLinksAtTheHead) {
  Make(&table, false, false);
  Make(&info, false, false, 20);
  WindowLink(&info);
  WindowLink(&table);
  EXPECT_EQ(Screen()->firstWindow, &table);
  EXPECT_EQ(table.next, &info);
  WindowLink(&table);  // linking twice keeps one entry
  EXPECT_EQ(table.next, &info);
  EXPECT_EQ(info.next, nullptr);
  Screen()->activeWindow = &info;
  // Removing the tail must end the chain at the table. The active window is kept separately and
  // does not change.
  WindowUnlink(&info);
  EXPECT_EQ(table.next, nullptr);
  EXPECT_EQ(Screen()->activeWindow, &info);
  WindowDestroy(&table);  // a destroyed window leaves the list
  EXPECT_EQ(Screen()->firstWindow, nullptr);
  Screen()->activeWindow = nullptr;
}

}  // namespace
