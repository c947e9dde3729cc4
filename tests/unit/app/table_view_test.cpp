// The table window as a view of the log: the lines it is given, and what it
// draws from them.
#include "app/table_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/mem.h"
#include "sel/table_line.h"
#include "ui/window.h"
#include "unit/ui/toolkit_fixture.h"

namespace {

// A log of three rows in the text form (widths 2, 3, 4, 5, 6: lines of 25
// units) with one cell too long for its column, and a hex line of each row.
SelLog ThreeRows(TableForm form) {
  SelLog log;
  log.form = form;
  log.layout.widths = {2, 3, 4, 5, 6};
  log.layout.lineWidth = 8;  // hex lines of at most 13 units
  const char16_t* hex[] = {u"0102", u"0102030405060708090A0B0C0D0E0F", u""};
  for (int i = 0; i < 3; ++i) {
    SelRow row;
    row.number = i + 1;
    row.cells = {u"1", u"ab", u"cd", i == 1 ? u"a description too long" : u"e", u"f"};
    row.hex = hex[i];
    log.rows.push_back(row);
  }
  return log;
}

// The table asks the log for each line: what it shows is the row's line in
// the log's form, cut to width + 5 units, and the longest line is known
// without a copy of the rows.
TEST(TableLines, ShowTheRowsOfTheLogInItsForm) {
  const struct {
    TableForm form;
    uint32_t longest;
    std::u16string line1;
  } cases[] = {
      {TableForm::Text, 25, TableLineText(ThreeRows(TableForm::Text).rows[1], ThreeRows(TableForm::Text).layout)},
      {TableForm::Hex, 13, u"0102030405060"},
  };
  for (const auto& c : cases) {
    const SelLog log = ThreeRows(c.form);
    Window w;
    ASSERT_EQ(ShowInTable(log, &w), kOk);
    ASSERT_NE(w.lines, nullptr);
    EXPECT_EQ(w.lineCount, 3u);
    EXPECT_EQ(w.lines->LongestLine(), c.longest);
    EXPECT_EQ(std::u16string(w.lines->Line(1)), c.line1);
    EXPECT_EQ(std::u16string(w.lines->Line(0)), RowLineText(log, log.rows[0]));
    EXPECT_EQ(w.lines->Line(3), u"");  // past the rows
  }
}

TEST(TableLines, RowsGoneSinceTheShowReadAsEmpty) {
  SelLog log = ThreeRows(TableForm::Text);
  Window w;
  ASSERT_EQ(ShowInTable(log, &w), kOk);
  log.rows.resize(1);
  EXPECT_EQ(w.lineCount, 3u);
  EXPECT_FALSE(w.lines->Line(0).empty());
  EXPECT_TRUE(w.lines->Line(2).empty());
}

TEST(TableLines, EmptyLogBadLayoutAndOutOfMemoryLeaveNoLines) {
  Window w;
  SelLog empty;
  SelLog negative = ThreeRows(TableForm::Hex);
  negative.layout.lineWidth = -10;
  const SelLog good = ThreeRows(TableForm::Text);
  const struct {
    const SelLog* log;
    long failAt;
    ErrorCode expected;
  } cases[] = {{&empty, -1, kOk}, {&negative, -1, kErrOutOfMemory}, {&good, 0, kErrOutOfMemory}};
  for (const auto& c : cases) {
    ASSERT_EQ(ShowInTable(good, &w), kOk);
    MemFailAfter(c.failAt);
    EXPECT_EQ(ShowInTable(*c.log, &w), c.expected);
    MemFailAfter(-1);
    EXPECT_EQ(w.lines, nullptr);
    EXPECT_EQ(w.lineCount, 0u);
  }
}

TEST(TextLines, CutAtAZeroAndAtTheLimit) {
  std::u16string withZero = u"ab";
  withZero.push_back(0);
  withZero += u"cd";
  const TextLines lines({u"0123456789", withZero, u""}, 6);
  EXPECT_EQ(lines.LineCount(), 3u);
  EXPECT_EQ(lines.Line(0), u"012345");
  EXPECT_EQ(lines.Line(1), u"ab");
  EXPECT_EQ(lines.LongestLine(), 6u);
  volatile uint32_t past = 3;  // not folded: gcc then warns of the index it is to refuse
  EXPECT_EQ(lines.Line(past), u"");
}

// The lines the table window used to be given: each row's line copied into
// width + 5 blanks, cut there (and ended there in the hex form).
std::vector<std::u16string> CopiedLines(const SelLog& log, uint32_t width) {
  std::vector<std::u16string> lines;
  for (const SelRow& row : log.rows) {
    std::u16string line(width + 5, u' ');
    const std::u16string text = RowLineText(log, row);
    const size_t units = std::min<size_t>(text.size(), width + 5);
    line.replace(0, units, text, 0, units);
    if (log.form == TableForm::Hex) line.resize(units);
    lines.push_back(line);
  }
  return lines;
}

class TableDrawingTest : public ToolkitTest {
 protected:
  // The screen after the window is shown and `rights` Right keys scrolled it.
  Grid Drawn(Window* w, int rights) {
    EXPECT_EQ(WindowCreate(w, Rect{0, 2, 19, 9}, BoxStyle{}, true, u"Title", nullptr), kStatusOk);
    const uint32_t widths[] = {2, 3, 4, 5, 6};
    EXPECT_EQ(WindowSetColumns(w, 5, widths), kStatusOk);
    WindowLink(w);
    WindowShow(w);
    WindowDrawFrame(w, true);
    for (int i = 0; i < rights; ++i) WindowHandleKey(w, Key::kRight);
    return Snapshot();
  }
};

// The window asks the log for its lines: every cell, the scroll bars and how
// far Right goes are as they were with a copy of every row.
TEST_F(TableDrawingTest, DrawsAsTheCopiedLinesDid) {
  for (TableForm form : {TableForm::Text, TableForm::Hex}) {
    SelLog log = ThreeRows(form);
    log.layout.lineWidth = 40;  // hex lines wider than the window
    const uint32_t width = form == TableForm::Text ? 20 : 40;
    const std::vector<std::u16string> copied = CopiedLines(log, width);
    std::vector<const char16_t*> pointers;
    for (const std::u16string& line : copied) pointers.push_back(line.c_str());
    for (int rights : {0, 3, 40}) {
      Window viewed, held;
      ASSERT_EQ(ShowInTable(log, &viewed), kOk);
      const Grid fromView = Drawn(&viewed, rights);
      WindowDestroy(&viewed);
      WindowSetLines(&held, pointers.data(), static_cast<uint32_t>(pointers.size()));
      const Grid fromCopy = Drawn(&held, rights);
      WindowDestroy(&held);
      EXPECT_EQ(viewed.hOffset, held.hOffset) << rights;
      EXPECT_EQ(viewed.hasHScroll, held.hasHScroll) << rights;
      for (size_t i = 0; i < fromView.size(); ++i)
        ASSERT_TRUE(fromView[i].ch == fromCopy[i].ch && fromView[i].attr == fromCopy[i].attr)
            << "form " << static_cast<int>(form) << " rights " << rights << " cell " << i;
    }
  }
}

}  // namespace
