/*
 * Checks the sorting of log rows, mainly by running SortSelRows and a simple reference sort over
 * the same random tables and requiring the same order of record ids. The reference, PlainSort,
 * lays each row out as a table line, cuts the cells back out and sorts those, so it orders by what
 * the table shows. Where ids are compared, they were given in load order, so they tell which row
 * went where. Fixed cases then pin single rules, and the last tests cover the text readers
 * TimeTextSeconds and CellNumber and a round trip through a saved file.
 */
#include "sel/sel_sort.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "sel/table_line.h"
#include "support/scratch_dir.h"
#include "unit/sel/sel_log_fixture.h"

namespace {

SelRow TextRow(uint16_t id, int32_t number, std::array<std::u16string, kColumnCount> cells) {
  SelRow row;
  row.recordId = id;
  row.number = number;
  row.cells = std::move(cells);
  return row;
}

std::vector<uint16_t> Ids(const SelLog& log) {
  std::vector<uint16_t> ids;
  for (const SelRow& row : log.rows) ids.push_back(row.recordId);
  return ids;
}

// The table's sort as it stands, on whole entries cut from the laid-out lines.
struct PlainEntry {
  int32_t number;
  std::u16string texts[kColumnCount];
  uint16_t id;
};

// Strict comparison, so equal keys are never exchanged with each other. A text that is a prefix of
// the other is the smaller one. Time is compared as text here too, which suits the random tables
// because their cells hold no slash or colon.
bool Greater(const PlainEntry& a, const PlainEntry& b, SortColumn column) {
  if (column == SortColumn::Number) return a.number > b.number;
  const int c = static_cast<int>(column);
  const std::u16string& x = a.texts[c];
  const std::u16string& y = b.texts[c];
  for (size_t k = 0; k < x.size() && k < y.size(); ++k)
    if (x[k] != y[k]) return static_cast<uint16_t>(x[k]) > static_cast<uint16_t>(y[k]);
  return x.size() > y.size();
}

std::vector<uint16_t> PlainSort(const SelLog& log, SortColumn column) {
  std::vector<PlainEntry> entries;
  for (const SelRow& row : log.rows) {
    const std::u16string line = TableLineText(row, log.layout);
    PlainEntry entry{row.number, {}, row.recordId};
    // Skips the number column and its separator. With widths 4, 19, 6, 12 and 5 the cells start at
    // 5, 25, 32 and 45.
    size_t start = log.layout.widths[0] + 1;
    for (int c = 1; c < kColumnCount; ++c) {
      const size_t width = log.layout.widths[c];
      // substr throws when the start lies past the end of the line, so a cell the line does not
      // reach counts as empty.
      entry.texts[c] = start < line.size() ? line.substr(start, width) : std::u16string();
      start += width + 1;
    }
    entries.push_back(entry);
  }
  const int n = static_cast<int>(entries.size());
  // The last pass, with gap 1, is a full insertion sort, so the keys end up in order. The inner
  // index steps back by one, not by the gap, and this decides how equal keys end up: for the eight
  // rows of the chronological test it leaves id 1 before id 6, while steps of a whole gap would
  // leave 6 before 1.
  for (int gap = n / 2; gap >= 1; gap /= 2)
    for (int i = gap; i < n; ++i)
      for (int j = i - gap; j >= 0 && Greater(entries[j], entries[j + gap], column); --j)
        std::swap(entries[j], entries[j + gap]);
  std::vector<uint16_t> ids;
  for (const PlainEntry& entry : entries) ids.push_back(entry.id);
  return ids;
}

constexpr SortColumn kColumns[] = {SortColumn::Number, SortColumn::Time, SortColumn::Sensor,
                                   SortColumn::Description, SortColumn::Generator};

TEST(SelSortTest, OrdersAsThePlainExchangeSortOnRandomTables) {
  // The fixed seed and plain remainders, instead of a library distribution, build the same tables
  // on every run, so a failing trial can be repeated.
  std::mt19937 random(20240611);
  // Few distinct units and short texts: many equal keys, texts that differ
  // only past their column's width, a 0 unit that ends a cell early.
  const char16_t units[] = {u' ', u'A', u'a', u'B', u'b', u'0', 0xB3, 0x100, 0xFFFF, u'\0'};
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int trial = 0; trial < 400; ++trial) {
    SelLog log;
    if (trial % 10 == 9) {
      // Widths past the 255 units the cells can fill.
      log.layout.widths = {100, 3 + pick(3), 60, 3 + pick(4), 100};
    } else {
      for (int32_t& w : log.layout.widths) w = pick(6);
    }
    // Two trials in each hundred use 2000 to 2999 rows, the others 0 to 159, so an empty log is a
    // possible input too.
    const int n = trial % 100 == 50 || trial % 100 == 75 ? 2000 + pick(1000) : pick(160);
    for (int i = 0; i < n; ++i) {
      std::array<std::u16string, kColumnCount> cells;
      for (std::u16string& cell : cells) {
        const int length = pick(8);
        // Odd trials draw only from the blank, A and a, which makes equal keys far more frequent;
        // even trials use all ten units.
        for (int k = 0; k < length; ++k) cell.push_back(units[pick(trial % 2 ? 3 : 10)]);
      }
      // The id is the row's index in the unsorted log, which the check of the cells below relies
      // on. Numbers run from -1 to 4.
      log.rows.push_back(TextRow(static_cast<uint16_t>(i), pick(6) - 1, cells));
    }
    for (SortColumn column : kColumns) {
      SelLog sorted = log;
      ASSERT_EQ(SortSelRows(&sorted, column), kOk);
      ASSERT_EQ(Ids(sorted), PlainSort(log, column))
          << "trial " << trial << " column " << static_cast<int>(column) << " rows " << n;
      for (const SelRow& row : sorted.rows) ASSERT_EQ(row.cells, log.rows[row.recordId].cells);
    }
  }
}

class SelSortCases : public ::testing::Test {
 protected:
  void SetUp() override { log_.layout.widths = {4, 19, 6, 12, 5}; }
  // Ids count from 1 in the order of the calls. The number cell gets a single character, so the
  // number must stay within 0 to 9 to be shown as a digit.
  void Add(int32_t number, const char16_t* time, const char16_t* sensor, const char16_t* text = u"") {
    log_.rows.push_back(TextRow(static_cast<uint16_t>(log_.rows.size() + 1), number,
                                {u"  " + std::u16string(1, static_cast<char16_t>(u'0' + number)), time, sensor, text, u"GEN"}));
  }
  std::vector<std::u16string> Cells(int column) const {
    std::vector<std::u16string> out;
    for (const SelRow& row : log_.rows) out.push_back(row.cells[column]);
    return out;
  }
  SelLog log_;
};

TEST_F(SelSortCases, ByTimeThenByNumberRestoresTheLoadOrder) {
  Add(1, u"03/01/2024 10:00:00", u"x");
  Add(2, u"01/01/2024 10:00:00", u"x");
  Add(3, u"03/01/2024 09:00:00", u"x");
  Add(4, u"02/01/2024 10:00:00", u"x");
  Add(5, u"01/01/2024 10:00:00", u"x");
  ASSERT_EQ(SortSelRows(&log_, SortColumn::Time), kOk);
  EXPECT_EQ(Cells(1), (std::vector<std::u16string>{u"01/01/2024 10:00:00", u"01/01/2024 10:00:00",
                                                    u"02/01/2024 10:00:00", u"03/01/2024 09:00:00",
                                                    u"03/01/2024 10:00:00"}));
  // The numbers are distinct and rise with the load order, so only one result is possible,
  // whatever order the time sort left.
  ASSERT_EQ(SortSelRows(&log_, SortColumn::Number), kOk);
  EXPECT_EQ(Ids(log_), (std::vector<uint16_t>{1, 2, 3, 4, 5}));
  // Each line is whole again, the generator column included.
  for (const SelRow& row : log_.rows) EXPECT_EQ(TableLineText(row, log_.layout).substr(45, 3), u"GEN");
}

TEST_F(SelSortCases, BlanksBeforeLettersAndUpperCaseBeforeLowerCase) {
  for (const char16_t* sensor : {u"b", u"B", u" b", u"a", u"A", u"Ab", u"A b"}) Add(1, u"t", sensor);
  ASSERT_EQ(SortSelRows(&log_, SortColumn::Sensor), kOk);
  // Plain code unit order: the blank is 0x20, A is 0x41 and a is 0x61. "A b" precedes "Ab" because
  // its second unit is the blank.
  EXPECT_EQ(Cells(2), (std::vector<std::u16string>{u" b", u"A", u"A b", u"Ab", u"B", u"a", u"b"}));
}

TEST_F(SelSortCases, TheCellAsShownDecidesNotTheTextBehindIt) {
  // Width 6: "Sensor" with tails the table does not show are equal keys, so
  // the three keep the order the exchange sort leaves them in.
  Add(1, u"t", u"Sensor 9");
  Add(2, u"t", u"Sensor 1");
  Add(3, u"t", u"Sensoq 5");
  Add(4, u"t", u"Sensor 0");
  ASSERT_EQ(SortSelRows(&log_, SortColumn::Sensor), kOk);
  // With gap 2, row 3 changes places with row 1, giving 3, 2, 1, 4, and the gap 1 pass finds
  // nothing more to move. A stable sort would give 3, 1, 2, 4 and fail here.
  EXPECT_EQ(Ids(log_), (std::vector<uint16_t>{3, 2, 1, 4}));
}

TEST_F(SelSortCases, NumberSortUsesTheLoadNumberEvenWhenTheColumnCannotShowIt) {
  // One unit of a cell such as "  104" is just a blank, so the rows look alike and only the stored
  // number tells them apart.
  log_.layout.widths[0] = 1;
  for (int32_t number : {104, 101, 103, 100, 102}) {
    Add(0, u"t", u"s");
    log_.rows.back().number = number;
    log_.rows.back().cells[0] = u"  " + std::u16string(u"10") + std::u16string(1, static_cast<char16_t>(u'0' + number % 10));
  }
  ASSERT_EQ(SortSelRows(&log_, SortColumn::Number), kOk);
  std::vector<int32_t> numbers;
  for (const SelRow& row : log_.rows) numbers.push_back(row.number);
  EXPECT_EQ(numbers, (std::vector<int32_t>{100, 101, 102, 103, 104}));
}

TEST_F(SelSortCases, HexLogsAndUnknownColumnsKeepTheirOrder) {
  for (int number : {3, 1, 2}) Add(number, u"t", u"s");
  const std::vector<uint16_t> before = Ids(log_);
  // The columns are numbered 0 to 4, so 5 is the first value that names none. It is accepted with
  // kOk and moves nothing.
  ASSERT_EQ(SortSelRows(&log_, static_cast<SortColumn>(5)), kOk);
  EXPECT_EQ(Ids(log_), before);
  log_.form = TableForm::Hex;
  ASSERT_EQ(SortSelRows(&log_, SortColumn::Number), kOk);
  EXPECT_EQ(Ids(log_), before);
  SelLog empty;
  EXPECT_EQ(SortSelRows(&empty, SortColumn::Time), kOk);
}

TEST_F(SelSortCases, ByTimeIsChronologicalAcrossYearsWithTheTextsThatAreNoTimesAfter) {
  Add(1, u"01/01/2024 00:00:05", u"x");
  Add(2, u"Unspecified", u"x");
  Add(3, u"12/31/2023 23:59:59", u"x");
  Add(4, u"Pre-Init Time-stamp", u"x");
  Add(5, u"02/29/2024 12:00:00", u"x");
  Add(6, u"01/01/2024 00:00:05", u"x");
  Add(7, u"06/15/1999 08:00:00", u"x");
  Add(8, u"12/31/2023 23:59:59", u"x");
  ASSERT_EQ(SortSelRows(&log_, SortColumn::Time), kOk);
  // Equal seconds keep the order the exchange sort leaves equal keys in; the
  // texts that are no times follow in their text order.
  EXPECT_EQ(Ids(log_), (std::vector<uint16_t>{7, 8, 3, 1, 6, 5, 4, 2}));
}

TEST(TimeTextSecondsTest, ReadsTheTableTimeAndRefusesTheRest) {
  const char16_t* format = u"%02d/%02d/%04d %02d:%02d:%02d";
  // For 02/29/2024 01:02:03 the sum is 1704067200 + 59 * 86400 + 3723 = 1709168523, so the leap
  // day has to be accepted.
  const struct {
    const char16_t* text;
    bool time;
    int64_t seconds;
  } cases[] = {
      {u"01/01/1970 00:00:00", true, 0},
      {u"12/31/2023 23:59:59", true, 1704067199},
      {u"01/01/2024 00:00:00", true, 1704067200},
      {u"02/29/2024 01:02:03", true, 1709168523},
      {u"01/05/2024 03:26:54   ", true, 1704425214},  // the blanks of a saved cell
      {u"Unspecified", false, 0},
      {u"Pre-Init Time-stamp", false, 0},
      {u"", false, 0},
      {u"01/05/2024", false, 0},
      {u"13/01/2024 00:00:00", false, 0},
      {u"01/05/2024 24:00:00", false, 0},
      {u"01/05/2024 03:26:54x", false, 0},
      {u"01-05-2024 03:26:54", false, 0},
  };
  for (const auto& c : cases) {
    int64_t seconds = -1;
    EXPECT_EQ(TimeTextSeconds(c.text, format, &seconds), c.time) << NarrowFromWide(c.text);
    if (c.time) {
      EXPECT_EQ(seconds, c.seconds) << NarrowFromWide(c.text);
    }
  }
  // Another string file's format, the numbers in the same order.
  int64_t seconds = 0;
  EXPECT_TRUE(TimeTextSeconds(u"1.1.2024-0.0.0", u"%d.%d.%d-%d.%d.%d", &seconds));
  EXPECT_EQ(seconds, 1704067200);
}

// A saved file keeps the numbers of its lines: read back, it sorts by them.
class SortSavedFileTest : public sel_test::SelLogTest {};

TEST_F(SortSavedFileTest, ReadRowsCarryTheNumberTheirLineStartsWith) {
  // The rows are saved with number 0, so the numbers seen after reading can only come from the
  // text of the first column.
  log_.layout.widths = {4, 3, 3, 3, 3};
  const char16_t* numbers[] = {u"   3", u" 12 ", u"1", u"  x", u"", u"-2", u"99999999999"};
  for (const char16_t* number : numbers)
    log_.rows.push_back(TextRow(0, 0, {number, u"t", u"s", u"d", u"g"}));
  ScratchDir dir;
  const std::string path = dir.File("sel.txt");
  ASSERT_EQ(Save(path), kOk);
  ASSERT_EQ(Read(path), kOk);
  std::vector<int32_t> read;
  for (const SelRow& row : log_.rows) read.push_back(row.number);
  // "99999999999" is cut to the column's four units.
  EXPECT_EQ(read, (std::vector<int32_t>{3, 12, 1, 0, 0, -2, 9999}));
  ASSERT_EQ(SortSelRows(&log_, SortColumn::Number), kOk);
  // Cells are compared because two rows count as 0 and their numbers could not tell them apart.
  // They come back padded to width 4, so the empty one is four blanks.
  std::vector<std::string> firstCells;
  for (const SelRow& row : log_.rows) firstCells.push_back(NarrowFromWide(row.cells[0]));
  EXPECT_EQ(firstCells, (std::vector<std::string>{"-2  ", "  x ", "    ", "1   ", "   3", " 12 ", "9999"}));
}

// Leading blanks and tabs are skipped. A sign must touch its digits, text without a leading number
// gives 0, and values out of range are held at the int32_t limits instead of wrapping.
TEST(CellNumberTest, ReadsTheLeadingDecimalNumber) {
  const struct {
    const char16_t* cell;
    int32_t number;
  } cases[] = {
      {u"  42", 42},      {u"\t7x", 7},          {u"", 0},
      {u"   ", 0},        {u"+5", 5},            {u"-5", -5},
      {u"- 5", 0},        {u"99999999999", INT32_MAX}, {u"-99999999999", INT32_MIN},
      {u"2147483647", INT32_MAX}, {u"\u00B3 1", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CellNumber(c.cell), c.number) << NarrowFromWide(c.cell);
}

}  // namespace
