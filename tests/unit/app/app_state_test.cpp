#include "app/app_state.h"

#include <gtest/gtest.h>

#include "app/exit_codes.h"
#include "app/table_view.h"
#include "base/mem.h"
#include "sel/table_line.h"

namespace {

TEST(ExitCodeFromError, Table) {
  const struct {
    ErrorCode code;
    int exit;
  } cases[] = {
      {0, 0},    {2, 2},    {-1, 6},   {-2, 6},   {-5, 7},   {-6, 7},    {-7, 7},
      {-11, 4},  {-17, 4},  {-20, 1},  {-21, 3},  {-26, 5},  {-27, 5},   {1, 8},
      {3, 8},    {4, 8},    {5, 8},    {-3, 8},   {-4, 8},   {-12, 8},   {-16, 8},
      {-18, 8},  {-19, 8},  {-30, 8},  {-400, 8}, {-504, 8}, {-505, 8},  {255, 8},
      {-31, 4},  // an existing file kept because nobody answered
  };
  for (const auto& c : cases) EXPECT_EQ(ExitCodeFromError(c.code), c.exit) << c.code;
}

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
  EXPECT_EQ(lines.Line(3), u"");
}

}  // namespace
