/*
 * Checks the texts built for the columns of system event records and of OEM records with and
 * without a time. Event fills in a record, the text functions write into a SelText, and Narrow
 * makes the result comparable with a plain string. The expected texts name string numbers instead
 * of wording: {207} is string 207, and [169:48] is string 169 formatted with 48. The strings have
 * to be installed before a text is built, which the fixture does ahead of each test.
 */
#include "sel/column_text.h"

#include "sel/smbios.h"
#include "sel/table_line.h"

#include <gtest/gtest.h>

#include <string>

#include "sel/text_buffer.h"
#include "unit/sel/sel_test_strings.h"

namespace {

using sel_test::Narrow;

class ColumnTextTest : public ::testing::Test {
 protected:
  void SetUp() override { sel_test::InstallStrings(sel_test::FixtureSource()); }
  void TearDown() override { ProgramStringsFree(); }
};

// The default sensor number 30h is the 48 in the expected [169:48]. Fields not assigned here stay
// zero.
SystemEventRecord Event(uint16_t generator, uint8_t revision, uint8_t sensorType,
                        uint8_t sensorNumber = 0x30) {
  SystemEventRecord r{};
  r.recordType = 0x02;
  r.timestamp = 1000000000;
  r.generatorId = generator;
  r.evmRevision = revision;
  r.sensorType = sensorType;
  r.sensorNumber = sensorNumber;
  r.eventDirType = 0x6F;
  r.eventData[0] = 0x00;
  r.eventData[1] = 0xFF;
  r.eventData[2] = 0xFF;
  return r;
}

// Stamps count unsigned seconds from 1970 in UTC. FFFFFFFFh has a text of its own, 0 and 20000000h
// share another, and one second later, at 20000001h, a date appears. 80000000h must stay positive,
// so it gives 2038 and not a date before 1970.
TEST_F(ColumnTextTest, TimestampAtTheLimits) {
  const struct {
    uint32_t stamp;
    const char* text;
  } cases[] = {
      {0xFFFFFFFF, "{172}"},
      {0x20000000, "{173}"},
      {0x00000000, "{173}"},
      {0x20000001, "01/05/1987 18:48:33"},
      {0x3B9ACA00, "09/09/2001 01:46:40"},
      {0x80000000, "01/19/2038 03:14:08"},
      {0xFFFFFFFE, "02/07/2106 06:28:14"},
      {951782400, "02/29/2000 00:00:00"},  // leap day of a century leap year
      {4107542399u, "02/28/2100 23:59:59"},
      {4107542400u, "03/01/2100 00:00:00"},  // 2100 is no leap year
  };
  for (const auto& c : cases) {
    SelText buffer;
    TimestampText(buffer, c.stamp);
    EXPECT_EQ(Narrow(buffer.c_str()), c.text) << std::hex << c.stamp;
  }
}

// Bit 0 of the low byte tells a software id from a slave address. In 20FFh, FFh shifted right by
// one is software id 7Fh, and the top four bits of the high byte are channel 2. The channel part
// [170] is expected at revision 4 only. For a listed address [177] shows the whole high byte, so
// 10C0h yields both 16 and 1.
TEST_F(ColumnTextTest, GeneratorNamesAndChannel) {
  const struct {
    uint16_t generator;
    uint8_t revision;
    const char* text;
  } cases[] = {
      {0x0001, 3, "<{190}>"},                 // BIOS, software id 0
      {0x0001, 4, "<{190}>[170:0]"},
      {0x0021, 3, "<{191}>"},                 // software id 10h
      {0x0041, 3, "<{192}>"},
      {0x0061, 3, "<{193}>"},
      {0x20FF, 4, "<{194}>[170:2]"},          // software id 7Fh, channel 2
      {0x0320, 3, "<{195}>[177:3]"},          // BMC, the whole byte 2
      {0x0320, 4, "<{195}>[177:3][170:0]"},
      {0x0022, 3, "<{196}>[177:0]"},
      {0x10C0, 4, "<{197}>[177:16][170:1]"},
      {0x00C2, 3, "<{198}>[177:0]"},
      {0x00C8, 3, "<{199}>[177:0]"},
      {0x0028, 3, "<{597}>[177:0]"},
      {0x0030, 3, "{143}"},                   // slave address not listed
      {0x0030, 4, "{143}[170:0]"},
      {0x7030, 4, "{143}[170:7]"},
  };
  for (const auto& c : cases) {
    SelText buffer;
    GeneratorText(buffer, Event(c.generator, c.revision, 0x01));
    EXPECT_EQ(Narrow(buffer.c_str()), c.text) << std::hex << c.generator << " rev " << int(c.revision);
  }
}

// Revision 4 alone selects the newer names: type 0Fh gives 218 there, but 217 at revisions 3 and
// 5.
TEST_F(ColumnTextTest, SensorTypeVariants) {
  const struct {
    uint8_t type;
    uint8_t revision;
    const char* text;
  } cases[] = {
      {0x00, 3, "<{202}>[169:48]"},  {0x0E, 4, "<{216}>[169:48]"},
      {0x0F, 4, "<{218}>[169:48]"},  {0x0F, 3, "<{217}>[169:48]"},
      {0x0F, 5, "<{217}>[169:48]"},  {0x10, 3, "<{219}>[169:48]"},
      {0x27, 4, "<{242}>[169:48]"},  {0x28, 4, "<{243}>[169:48]"},
      {0x29, 4, "<{244}>[169:48]"},  {0x28, 3, "<{245}>[169:48]"},
      {0x29, 3, "<{245}>[169:48]"},  {0x2A, 4, "<{1104}>[169:48]"},
      {0x2C, 4, "<{1106}>[169:48]"}, {0x2A, 3, "<{245}>[169:48]"},
      {0x2D, 4, "<{245}>[169:48]"},
      {0xBF, 3, "<{245}>[169:48]"},  {0xC0, 4, "<{246}>[169:48]"},
      {0xFF, 3, "<{246}>[169:48]"},
  };
  for (const auto& c : cases) {
    SelText buffer;
    SensorText(buffer, Event(0x0020, c.revision, c.type));
    EXPECT_EQ(Narrow(buffer.c_str()), c.text) << std::hex << int(c.type) << " rev " << int(c.revision);
  }
}

TEST_F(ColumnTextTest, EveryColumnOfEachForm) {
  const SystemEventRecord system = Event(0x0020, 4, 0x05);
  OemTimestampedRecord stamped{};
  stamped.recordType = 0xC1;
  stamped.timestamp = 0xFFFFFFFF;
  stamped.manufacturerId = 0x000157;
  OemNonTimestampedRecord plain{};
  plain.recordType = 0xE5;

  const char* systemTexts[] = {"  7", "09/09/2001 01:46:40", "<{207}>[169:48]", "<{247}>{615}",
                               "<{195}>[177:0][170:0]", "{180}"};
  const char* stampedTexts[] = {"  7", "{172}", "{619}", "[618:C1 000157]", "{619}", "{619}"};
  const char* plainTexts[] = {"  7", "{619}", "{619}", "[617:E5]", "{619}", "{619}"};
  for (int column = 0; column <= 5; ++column) {
    SelText buffer;
    SmbiosNames names;
    SystemEventColumnText(buffer, system, column, 7, names);
    EXPECT_EQ(Narrow(buffer.c_str()), systemTexts[column]) << "system event, column " << column;
    // The same buffer is passed on without being cleared, so each column function must replace the
    // old text, not append to it.
    OemTimestampedColumnText(buffer, stamped, column, 7);
    EXPECT_EQ(Narrow(buffer.c_str()), stampedTexts[column]) << "OEM with time, column " << column;
    OemNonTimestampedColumnText(buffer, plain, column, 7);
    EXPECT_EQ(Narrow(buffer.c_str()), plainTexts[column]) << "OEM without time, column " << column;
  }
}

TEST_F(ColumnTextTest, FitCellCutsAndPads) {
  const struct {
    const char16_t* text;
    int width;
    const char* cell;
  } cases[] = {
      {u"abcdef", 3, "abcd|"},
      {u"abcd", 3, "abcd|"},
      {u"ab", 4, "ab   |"},
      {u"", 2, "   |"},
  };
  for (const auto& c : cases) {
    // FitCell fills width + 1 units and writes no terminator. The bars show where it stopped: at
    // width 3, abcdef leaves abcd and the next bar untouched.
    char16_t line[16];
    for (char16_t& u : line) u = u'|';
    line[15] = 0;
    FitCell(line, c.text, c.width);
    EXPECT_EQ(Narrow(line).substr(0, c.width + 2), c.cell);
  }
}

TEST_F(ColumnTextTest, AppendsStopAtTheBufferEnd) {
  // Type 05h is named by string 207, here 300 units long. The opening bracket and 254 of its units
  // fill the buffer up to the terminator, so the closing bracket and the sensor number are
  // dropped.
  sel_test::InstallStrings(sel_test::FixtureSource({{207, std::string(300, 'x')}}));
  SelText buffer;
  SensorText(buffer, Event(0x0020, 4, 0x05));
  EXPECT_EQ(buffer.size(), kSelTextUnits - 1);
  EXPECT_EQ(buffer.c_str()[kSelTextUnits - 1], 0);
  EXPECT_EQ(Narrow(buffer.c_str()), "<" + std::string(254, 'x'));
}

}  // namespace
