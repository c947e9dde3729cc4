/*
 * Checks the lines the information window shows for one table row, in text form and in hex form.
 * Each case fills a SelLog with the layout and a SelRow with the cells or the hex line, calls
 * InfoWindowLines and compares the result line by line. Nothing is loaded from a machine, so the
 * layout widths and the row contents alone decide what comes out. Text fields are wrapped behind a
 * label, while a hex line is cut into bare pieces.
 */
#include "sel/info_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/wide.h"

namespace {

// Every label, the blank one for continuations included, is 19 units long. With 58 units of text
// that makes 77, the same length as a full piece of a hex row.
const std::u16string kNum = u"NUM               :";
const std::u16string kTime = u"TIME STAMP        :";
const std::u16string kSensor = u"SENSOR TYPE & NUM :";
const std::u16string kGenerator = u"GENERATOR ID      :";
const std::u16string kDescription = u"EVENT DESCRIPTION :";
const std::u16string kMore = u"                  :";

// The letters run through the alphabet and start again after 26. Neighbouring pieces of 58 units
// therefore begin six letters apart, and a piece taken from the wrong offset does not compare
// equal.
std::u16string Units(size_t count, char16_t first = u'a') {
  std::u16string text;
  for (size_t i = 0; i < count; ++i) text.push_back(static_cast<char16_t>(first + i % 26));
  return text;
}
std::u16string Blanks(size_t count) { return std::u16string(count, u' '); }

std::vector<std::string> Narrow(const std::vector<std::u16string>& lines) {
  std::vector<std::string> out;
  for (const std::u16string& line : lines) out.push_back(NarrowFromWide(line));
  return out;
}

TEST(InfoWindowLinesTest, TextRows) {
  const std::u16string d200 = Units(200);
  const std::u16string s60 = Units(60, u'A');
  const struct Case {
    const char* what;
    // Widths follow the cell order: number, time, sensor, description, generator. They cut every
    // field but the description, which is shown whole at 200 units although its column has 146.
    // The generator is also padded to its width plus one, so "BMC" in 27 columns gets 25 blanks.
    std::array<int32_t, kColumnCount> widths;
    std::array<std::u16string, kColumnCount> cells;
    // The generator comes before the description here, the reverse of the cell order. Number and
    // time are not wrapped, but each full 58 units in them adds an empty line at the end: 60 and
    // 120 units give one and two, three in all. The label counts towards the line capacity, so 19
    // + 240 units are cut to 256.
    std::vector<std::u16string> lines;
  } cases[] = {
      {"a 200-unit description in four pieces, the sensor cut at its width",
       {4, 19, 50, 146, 27},
       {u"  1", u"01/02/2024 03:04:05", s60, d200, u"BMC"},
       {kNum + u"  1", kTime + u"01/02/2024 03:04:05", kSensor + s60.substr(0, 50),
        kGenerator + u"BMC" + Blanks(25), kDescription + d200.substr(0, 58), kMore + d200.substr(58, 58),
        kMore + d200.substr(116, 58), kMore + d200.substr(174)}},
      {"a description of exactly 58 units, then an empty continuation",
       {4, 19, 50, 146, 27},
       {u"  2", u"t", u"s", Units(58), u"g"},
       {kNum + u"  2", kTime + u"t", kSensor + u"s", kGenerator + u"g" + Blanks(27), kDescription + Units(58),
        kMore}},
      {"blank-only fields keep one blank; an empty width gives nothing",
       {4, 19, 0, 10, 5},
       {u"  3", u"", u"sensor", u"", u""},
       {kNum + u"  3", kTime + u" ", kSensor, kGenerator + Blanks(6), kDescription}},
      {"white space off the end of the first four fields only",
       {6, 10, 10, 10, 8},
       {u" 4 \t", u"12:00\t\r\n\v\f", u" x  y  ", u"desc  ", u"  gen "},
       {kNum + u" 4", kTime + u"12:00", kSensor + u" x  y", kGenerator + u"  gen" + Blanks(4),
        kDescription + u"desc  "}},
      {"separator units in the texts split nothing",
       {4, 8, 8, 8, 8},
       {u"\u00B35", u"a\u00B3b", u"\u00B3\u00B3", u"x\u00B3y", u"g\u00B3"},
       {kNum + u"\u00B35", kTime + u"a\u00B3b", kSensor + u"\u00B3\u00B3", kGenerator + u"g\u00B3" + Blanks(7),
        kDescription + u"x\u00B3y"}},
      {"a narrow number column still shows the row's own description",
       {1, 19, 50, 146, 27},
       {u"123", u"t", u"s", u"the row's own", u"g"},
       {kNum + u"1", kTime + u"t", kSensor + u"s", kGenerator + u"g" + Blanks(27), kDescription + u"the row's own"}},
      {"long number and time fields leave their extra lines blank at the end",
       {60, 120, 5, 5, 5},
       {Units(60), Units(130), u"s", u"d", u"g"},
       {kNum + Units(60), kTime + Units(120), kSensor + u"s", kGenerator + u"g" + Blanks(5), kDescription + u"d", u"",
        u"", u""}},
      {"a line is cut at its capacity",
       {240, 2, 2, 2, 2},
       {Units(240), u"t", u"s", u"d", u"g"},
       {(kNum + Units(240)).substr(0, 256), kTime + u"t", kSensor + u"s", kGenerator + u"g" + Blanks(2),
        kDescription + u"d", u"", u"", u"", u""}},
      {"a description with blanks breaks at the last blank of each 58 units, dropping it",
       {4, 19, 50, 146, 27},
       {u"  5", u"t", u"s",
        u"Memory ECC error corrected on the DIMM in slot A1 of processor one, the scrub found it",
        u"g"},
       {kNum + u"  5", kTime + u"t", kSensor + u"s", kGenerator + u"g" + Blanks(27),
        kDescription + u"Memory ECC error corrected on the DIMM in slot A1 of",
        kMore + u"processor one, the scrub found it"}},
      {"a blank just after 58 units: the cut is there and the blank goes",
       {4, 19, 50, 146, 27},
       {u"  6", u"t", u"s", Units(58) + u" tail", u"g"},
       {kNum + u"  6", kTime + u"t", kSensor + u"s", kGenerator + u"g" + Blanks(27), kDescription + Units(58),
        kMore + u"tail"}},
      {"a description that fills the decoder's 255 units was cut: it ends with the mark of more",
       {4, 19, 50, 146, 27},
       {u"  7", u"t", u"s", Units(300), u"g"},
       {kNum + u"  7", kTime + u"t", kSensor + u"s", kGenerator + u"g" + Blanks(27),
        kDescription + Units(58), kMore + Units(300).substr(58, 58), kMore + Units(300).substr(116, 58),
        kMore + Units(300).substr(174, 58), kMore + Units(300).substr(232, 20) + u"..."}},
      {"a unit short of filling the decoder's buffer: no mark",
       {4, 19, 50, 146, 27},
       {u"  8", u"t", u"s", Units(254), u"g"},
       {kNum + u"  8", kTime + u"t", kSensor + u"s", kGenerator + u"g" + Blanks(27),
        kDescription + Units(58), kMore + Units(254).substr(58, 58), kMore + Units(254).substr(116, 58),
        kMore + Units(254).substr(174, 58), kMore + Units(254).substr(232)}},
      {"sensor and generator continue in pieces of 58",
       {4, 19, 120, 4, 70},
       {u"  9", u"t", Units(120), u"d", Units(70, u'A')},
       {kNum + u"  9", kTime + u"t", kSensor + Units(120).substr(0, 58), kMore + Units(120).substr(58, 58),
        kMore + Units(120).substr(116), kGenerator + Units(70, u'A').substr(0, 58),
        kMore + Units(70, u'A').substr(58) + u" ", kDescription + u"d"}},
  };
  for (const Case& c : cases) {
    SelLog log;
    log.layout.widths = c.widths;
    SelRow row;
    // The number is the same in every case, while the expected NUM line follows the first cell:
    // the window shows the cell's text and not this field.
    row.number = 1;
    row.cells = c.cells;
    EXPECT_EQ(Narrow(InfoWindowLines(log, row)), Narrow(c.lines)) << c.what;
  }
}

TEST(InfoWindowLinesTest, HexRowsInPiecesOf77) {
  const struct {
    size_t units;
    // The hex line is first limited to this width plus 5, then split. With 90 that leaves 95 of
    // 200 units, in pieces of 77 and 18. A line that ends exactly on a piece boundary, such as
    // 154, is followed by an empty piece, and an empty line still gives one.
    int32_t lineWidth;
    std::vector<size_t> lengths;
  } cases[] = {
      {150, 150, {77, 73}},
      {154, 150, {77, 77, 0}},
      {76, 150, {76}},
      {0, 150, {0}},
      {200, 90, {77, 18}},  // the line as the table shows it: width + 5 units
  };
  for (const auto& c : cases) {
    SelLog log;
    log.form = TableForm::Hex;
    log.layout.lineWidth = c.lineWidth;
    SelRow row;
    row.hex = Units(c.units);
    const std::vector<std::u16string> lines = InfoWindowLines(log, row);
    // The loop below indexes the expected lengths by line, so a differing count has to end the
    // test here.
    ASSERT_EQ(lines.size(), c.lengths.size()) << c.units;
    for (size_t k = 0; k < lines.size(); ++k) {
      EXPECT_EQ(lines[k].size(), c.lengths[k]) << c.units << " line " << k;
      // For 154 units the third piece starts at the very end of the string, where substr still
      // returns an empty string instead of throwing.
      EXPECT_EQ(lines[k], row.hex.substr(77 * k, c.lengths[k]));
    }
  }
}

}  // namespace
