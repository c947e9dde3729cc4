/*
 * Checks which string number the sensor type tables give a type code under different event
 * revisions. SensorTypeTable picks the table for a revision, and NameOf searches its rows, so a
 * test can compare names or detect a code that no row covers.
 */
#include "sel/decode_tables.h"

#include <gtest/gtest.h>

#include "res/string_ids.h"

namespace {

// The string number a table gives `value`, or -1 when no row holds it.
int NameOf(RangeTable table, uint16_t value) {
  // Both ends of a row's range are inclusive, and the first row that matches wins.
  for (const RangeText& row : table)
    if (value >= row.lowest && value <= row.highest) return row.stringNumber;
  return -1;
}

// The IPMI 1.0 and 1.5 sensor-type tables share 00h-27h but for 0Fh; above
// that 1.0 has only the reserved range and the OEM range.
TEST(SensorTypeTable, RevisionsDifferWhereIpmiChangedTheNames) {
  const struct {
    uint8_t type;
    int ipmi10;
    int ipmi15;
  } cases[] = {
      {0x00, S::SensorReserved, S::SensorReserved},
      {0x0E, S::SensorPostMemoryResize, S::SensorPostMemoryResize},
      {0x0F, S::SensorPostError, S::SensorFirmwareProgress},
      {0x10, S::SensorEventLoggingDisabled, S::SensorEventLoggingDisabled},
      {0x27, S::SensorLan, S::SensorLan},
      {0x28, S::SensorReservedRange, S::SensorManagementHealth},
      {0x2C, S::SensorReservedRange, S::SensorFruState},
      {0x2D, S::SensorReservedRange, S::SensorReservedRange},
      {0xBF, S::SensorReservedRange, S::SensorReservedRange},
      {0xC0, S::SensorOemRange, S::SensorOemRange},
      {0xFF, S::SensorOemRange, S::SensorOemRange},
  };
  for (const auto& c : cases) {
    // Revision 1 stands for the IPMI 1.0 side here, while the loop below uses 3.
    EXPECT_EQ(NameOf(SensorTypeTable(1), c.type), c.ipmi10) << std::hex << int(c.type);
    EXPECT_EQ(NameOf(SensorTypeTable(4), c.type), c.ipmi15) << std::hex << int(c.type);
  }
  for (int type = 0; type < 0x28; ++type) {
    if (type == 0x0F) continue;
    EXPECT_EQ(NameOf(SensorTypeTable(3), static_cast<uint16_t>(type)),
              NameOf(SensorTypeTable(4), static_cast<uint16_t>(type)))
        << std::hex << type;
  }
  // The counter is an int because a uint8_t would wrap from FFh to 0 and the loop would not end.
  for (uint8_t revision : {uint8_t{0}, uint8_t{3}, uint8_t{4}, uint8_t{5}})
    for (int value = 0; value <= 0xFF; ++value)
      EXPECT_NE(NameOf(SensorTypeTable(revision), static_cast<uint16_t>(value)), -1) << "every type has a name";
}

}  // namespace
