/*
 * Loads SEL records from a simulated machine in hex form and checks the table lines they give. A
 * test describes the machine in text, runs the load, then looks at its status, the row count and
 * the line texts. Lines are read only after the load has been asserted to succeed.
 */
#include "sel/hex_view.h"

#include <gtest/gtest.h>

#include "unit/sel/sel_log_fixture.h"

namespace {

class HexViewTest : public sel_test::SelLogTest {};

TEST_F(HexViewTest, GroupsByRecordType) {
  Machine(
      "sel 01 00 02 00 CA 9A 3B 20 00 04 05 31 6F 02 FF FF\n"
      "sel 03 00 C1 00 CA 9A 3B 57 01 00 11 22 33 44 55 66\n"
      "sel 04 00 E5 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D\n"
      "sel 05 00 10 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD\n");
  ASSERT_EQ(LoadHex(), kOk);
  ASSERT_EQ(Rows(), 4u);
  const char* lines[] = {
      "{154} 01 00{155} 02{156} 00 CA 9A 3B{157} 20 00{158} 04{159} 05{160} 31{161} 6F [162:02 FF FF]",
      "{154} 03 00{155} C1{156} 00 CA 9A 3B{163} 57 01 00{164} 11 22 33 44 55 66",
      "{154} 04 00{155} E5{164} 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D",
      "{165} 05 00 10 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD",
  };
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Line(i), lines[i]);
  EXPECT_EQ(log_.skipped.unknownType, 0);  // the hex load skips nothing
  EXPECT_EQ(log_.form, TableForm::Hex);
}

TEST_F(HexViewTest, LongLabelsAreCutAtTheLineCapacity) {
  // The framework has already run SetUp before the test body, so it is run again once the override
  // is in place.
  overrides_ = {{164, std::string(150, 'L')}};
  SetUp();
  Machine("sel 04 00 E5 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D\n");
  ASSERT_EQ(LoadHex(), kOk);
  const std::string line = Line(0);
  // The text before the long label takes 19 units, so 136 of its 150 letters fit and the record
  // bytes after it are lost.
  EXPECT_EQ(line.size(), 155u);
  EXPECT_EQ(line, ("{154} 04 00{155} E5" + std::string(150, 'L')).substr(0, 155));
}

TEST_F(HexViewTest, EmptyAndFailingLogs) {
  Machine("");
  EXPECT_EQ(LoadHex(), kInfoSelEmpty);
  EXPECT_EQ(Rows(), 0u);

  Machine(
      "sel 01 00 02 00 CA 9A 3B 20 00 04 05 31 6F 02 FF FF\n"
      "sel 02 00 02 00 CA 9A 3B 20 00 04 05 31 6F 02 FF FF\n"
      "sel 03 00 02 00 CA 9A 3B 20 00 04 05 31 6F 02 FF FF\n"
      "fault entry-mismatch 2 9\n");
  EXPECT_EQ(LoadHex(), kErrSelRead);
  // The record read before the fault keeps its row although the load reports an error.
  EXPECT_EQ(Rows(), 1u);
}

}  // namespace
