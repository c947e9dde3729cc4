#include "sel/sel_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

SelRow Row(std::array<std::u16string, kColumnCount> cells, std::u16string hex = {}) {
  SelRow row;
  row.cells = std::move(cells);
  row.hex = std::move(hex);
  return row;
}

TEST(SelSearchTest, AnyCellHoldsTheTextWhateverTheCase) {
  const SelRow row = Row({u"  12", u"01/05/2024 03:26:54", u"Power Unit #0x91",
                          u"Power off / down, and a description longer than its column",
                          u"BMC \u00c9tat \u0141\u00f3d\u017a"});
  const struct {
    const char16_t* text;
    bool held;
  } cases[] = {
      {u"12", true},                 // the number column
      {u"2024 03", true},            // the time stamp
      {u"POWER UNIT", true},         // another case
      {u"#0X91", true},
      {u"longer than its column", true},  // the part of the description the table cuts
      {u"\u00e9TAT", true},          // Latin-1 letters fold
      {u"\u0142\u00d3D\u0179", true},  // and Latin Extended-A
      {u"unit #0x92", false},
      {u"54Power", false},           // no match across two cells
      {u"", false},
      {u"a text far longer than any cell of the row could ever hold, so it is found nowhere at all", false},
  };
  for (const auto& c : cases) {
    std::string shown(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    EXPECT_EQ(RowHoldsText(row, TableForm::Text, c.text), c.held) << shown;
  }
  // A hex row is searched in its line only.
  const SelRow hex = Row({u"power"}, u"Record: 0001 Type: 02");
  EXPECT_TRUE(RowHoldsText(hex, TableForm::Hex, u"type: 02"));
  EXPECT_FALSE(RowHoldsText(hex, TableForm::Hex, u"power"));
}

TEST(SelSearchTest, FindsTheNextAndThePreviousRowGoingRoundTheEnds) {
  SelLog log;
  for (const char16_t* d : {u"fan", u"power", u"temp", u"Power", u"fan"})
    log.rows.push_back(Row({u"1", u"t", u"s", d, u"g"}));
  const struct {
    size_t from;
    bool forward;
    const char16_t* text;
    int64_t found;
  } cases[] = {
      {0, true, u"power", 1},   {1, true, u"power", 3},  {3, true, u"power", 1},  // round the end
      {1, false, u"power", 3},  {3, false, u"power", 1}, {2, false, u"fan", 0},
      {0, true, u"fan", 4},     {4, true, u"fan", 0},     {0, false, u"fan", 4},
      {2, true, u"temp", 2},    // the only row that holds it is the one it starts from
      {0, true, u"volt", -1},   {0, true, u"", -1},
      {99, true, u"fan", 0},    // past the end: from the last row on
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindRow(log, c.from, c.forward, c.text), c.found)
        << c.from << (c.forward ? " forward " : " backward ") << std::string(c.text, c.text + 1);
  SelLog empty;
  EXPECT_EQ(FindRow(empty, 0, true, u"fan"), -1);
  EXPECT_EQ(FindRow(empty, 0, false, u"fan"), -1);
}

}  // namespace
