/*
 * Checks how sensor data records are parsed, how raw readings become values with units, and how a
 * SEL record finds its sensor. Small builders put together full, compact and event-only records
 * byte by byte, so that each test can set just the fields it is about. Parsed records then go
 * through naming and conversion, and a SensorDirectory built from several of them is searched with
 * the generator and sensor number of an event. Program strings are installed around each test
 * because unit names come from them.
 */
#include "sel/sdr_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "sel/sdr_sensors.h"
#include "unit/sel/sel_test_strings.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The program's own English strings: unit names and formats as shipped.
class SdrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sel_test::InstallShippedStrings();
  }
  void TearDown() override { ProgramStringsFree(); }
};

// The ID is stored low byte first, and the length byte counts only the body. A body index is
// therefore five less than the index in the finished record.
Bytes WithHeader(uint8_t type, Bytes body, uint16_t id = 1) {
  Bytes r = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), 0x51, type, static_cast<uint8_t>(body.size())};
  r.insert(r.end(), body.begin(), body.end());
  return r;
}

// A full record: owner, number, sensor type, units1, base unit, factors.
Bytes Full(uint8_t owner, uint8_t lunByte, uint8_t number, uint8_t units1, uint8_t base, uint8_t lin, int m, int b,
           int k1, int k2, Bytes id) {
  // The ID string's type and length byte follows these 42 bytes, at index 47 of the record. The
  // tests that damage a record write to that place.
  Bytes body(42, 0);
  body[0] = owner;
  body[1] = lunByte;
  body[2] = number;
  body[3] = 0x03;
  body[4] = 0x01;
  body[7] = 0x01;
  body[8] = 0x01;
  body[15] = units1;
  body[16] = base;
  body[18] = lin;
  body[19] = static_cast<uint8_t>(m & 0xFF);
  // M is a 10-bit two's complement number: the low eight bits stand in the byte before, the upper
  // two in bits 7 and 6 here. For -512 the two bytes are 00 and 80. B is stored the same way.
  body[20] = static_cast<uint8_t>(((m & 0x3FF) >> 8) << 6);
  body[21] = static_cast<uint8_t>(b & 0xFF);
  body[22] = static_cast<uint8_t>(((b & 0x3FF) >> 8) << 6);
  // Each exponent is a signed four-bit number. With K1 1 and K2 -2 the byte is E1.
  body[24] = static_cast<uint8_t>(((k2 & 0x0F) << 4) | (k1 & 0x0F));
  body.insert(body.end(), id.begin(), id.end());
  return WithHeader(kSdrFullSensor, body);
}

// The top two bits of the first byte select 8-bit text and the low five hold the length, so "CPU1
// Temp" begins with C9. A text over 31 bytes would spill into the type bits.
Bytes Latin1(const std::string& s) {
  Bytes b;
  b.reserve(s.size() + 1);
  b.push_back(static_cast<uint8_t>(0xC0 | s.size()));
  for (char c : s) b.push_back(static_cast<uint8_t>(c));
  return b;
}

// A compact record shared by `share` sensors from `number`.
Bytes Compact(uint8_t number, uint8_t share, uint8_t modifier, Bytes id) {
  Bytes body(26, 0);
  body[0] = 0x20;
  body[2] = number;
  body[7] = 0x0C;
  body[8] = 0x6F;
  // The low four bits are the share count, so it must stay below 16. The modifier sits above them:
  // 0x00 numbers the sensors, 0x10 gives them letters.
  body[18] = modifier | share;
  body[19] = 0x80 | 0x01;  // offset 1
  body.insert(body.end(), id.begin(), id.end());
  return WithHeader(kSdrCompactSensor, body);
}

// A unit outside ASCII turns into '#', so it cannot pass for an expected plain letter.
std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '#');
  return out;
}

TEST_F(SdrTest, RecordTypesAndTheirFields) {
  SensorRecord r;
  // The size is 5 header bytes, 42 body bytes, the type and length byte and 9 letters. The byte
  // 0x31 carries channel 3 in its upper half and LUN 1 in its lowest bits.
  ASSERT_TRUE(SdrParseRecord(Full(0x20, 0x31, 0x30, 0x00, 0x01, 0, 1, 0, 0, 0, Latin1("CPU1 Temp")).data(), 57, &r));
  EXPECT_EQ(r.recordType, kSdrFullSensor);
  EXPECT_EQ(r.ownerId, 0x20);
  EXPECT_EQ(r.channel, 3);
  EXPECT_EQ(r.lun, 1);
  EXPECT_EQ(r.sensorNumber, 0x30);
  EXPECT_EQ(r.sensorType, 0x01);
  EXPECT_EQ(r.readingType, 0x01);
  EXPECT_TRUE(r.hasConversion);
  EXPECT_EQ(Narrow(r.idString), "CPU1 Temp");

  const Bytes compact = Compact(0x60, 4, 0x00, Latin1("DIMM"));
  ASSERT_TRUE(SdrParseRecord(compact.data(), compact.size(), &r));
  EXPECT_EQ(r.recordType, kSdrCompactSensor);
  EXPECT_EQ(r.sensorType, 0x0C);
  EXPECT_EQ(r.shareCount, 4);
  // The same SensorRecord held a conversion from the full record before, so a parse must also
  // reset the fields its record type lacks.
  EXPECT_FALSE(r.hasConversion);

  const Bytes eventOnly = WithHeader(kSdrEventOnly, {0x33, 0x00, 0xB0, 0x07, 0x01, 0x13, 0x6F, 0x00, 0x00, 0x00, 0x00,
                                                     0xC3, 'P', 'C', 'I'});
  ASSERT_TRUE(SdrParseRecord(eventOnly.data(), eventOnly.size(), &r));
  EXPECT_EQ(r.recordType, kSdrEventOnly);
  EXPECT_EQ(r.ownerId, 0x33);
  EXPECT_EQ(r.sensorType, 0x13);
  EXPECT_EQ(r.readingType, 0x6F);
  // The share count in the record is 0, which is read as a single sensor.
  EXPECT_EQ(r.shareCount, 1);
  EXPECT_EQ(Narrow(r.idString), "PCI");
}

TEST_F(SdrTest, IdStringEncodings) {
  struct Case {
    const char* what;
    // The first byte gives encoding and length. 0x83 means three bytes of packed text: read as a
    // little-endian number they hold four 6-bit values, 35, 48, 53 and 17, and adding 32 to each
    // gives "CPU1". 0x42 means two bytes of BCD, where C1 is "1." and 02 is "20".
    Bytes id;
    std::u16string want;
  } cases[] = {
      {"latin-1, e acute as its code page 437 byte", {0xC5, 'T', 'e', 'm', 'p', 0xE9}, u"Temp\u0082"},
      {"latin-1 without a glyph", {0xC2, 'A', 0xBD}, u"A\u00AB"},
      {"latin-1 cut at NUL, blanks dropped", {0xC6, 'F', 'a', 'n', ' ', 0x00, 'x'}, u"Fan"},
      {"controls replaced", {0xC3, 'A', 0x07, 0x1B}, u"A??"},
      {"6-bit packed", {0x83, 0x23, 0x5C, 0x47}, u"CPU1"},
      {"BCD plus, low digit first", {0x42, 0xC1, 0x02}, u"1.20"},
      {"empty", {0xC0}, u""},
  };
  for (const Case& c : cases) {
    SensorRecord r;
    const Bytes record = Full(0x20, 0, 1, 0, 1, 0, 1, 0, 0, 0, c.id);
    ASSERT_TRUE(SdrParseRecord(record.data(), record.size(), &r)) << c.what;
    EXPECT_EQ(r.idString, c.want) << c.what;
  }
}

TEST_F(SdrTest, BadRecordsAreRefused) {
  const Bytes good = Full(0x20, 0, 1, 0, 1, 0, 1, 0, 0, 0, Latin1("X"));
  Bytes longId = good;
  longId[47] = 0xC5;  // five bytes of ID string in a record that holds one
  Bytes unknown = good;
  unknown[3] = 0x08;
  Bytes seventeen = good;
  seventeen[47] = 0xD1;
  struct Case {
    const char* what;
    Bytes bytes;
    // The size is passed separately from the bytes, so a good record can be presented as cut
    // short. The last case has a size that agrees with its header, 5 + 20, and is refused for lack
    // of the fields a full record needs.
    size_t size;
  } cases[] = {
      {"shorter than its header says", good, good.size() - 1},
      {"no header", good, 4},
      {"ID string past the record", longId, longId.size()},
      {"ID string over 16 bytes", seventeen, seventeen.size()},
      {"unknown type", unknown, unknown.size()},
      {"full record without its fields", WithHeader(kSdrFullSensor, Bytes(20, 0)), 25},
  };
  for (const Case& c : cases) {
    SensorRecord r;
    // A mark the builders never use as an ID. It has to survive, since a refused record must leave
    // the output as it was.
    r.recordId = 0xBEEF;
    EXPECT_FALSE(SdrParseRecord(c.bytes.data(), c.size, &r)) << c.what;
    EXPECT_EQ(r.recordId, 0xBEEF) << c.what;
  }
}

TEST_F(SdrTest, SharedRecordsNameEachSensor) {
  SensorRecord r;
  const Bytes numeric = Compact(0x60, 3, 0x00, Latin1("DIMM"));
  ASSERT_TRUE(SdrParseRecord(numeric.data(), numeric.size(), &r));
  // The number shown is the record's offset plus the sensor's index, here 1 + 0.
  EXPECT_EQ(Narrow(SdrSensorName(r, 0)), "DIMM 1");
  EXPECT_EQ(Narrow(SdrSensorName(r, 2)), "DIMM 3");
  const Bytes alpha = Compact(0x40, 2, 0x10, Latin1("Fan"));
  ASSERT_TRUE(SdrParseRecord(alpha.data(), alpha.size(), &r));
  EXPECT_EQ(Narrow(SdrSensorName(r, 0)), "Fan B");
  // Letters count from A at 0, so 25 + 1 goes past Z and continues with AA.
  r.modifierOffset = 25;
  EXPECT_EQ(Narrow(SdrSensorName(r, 1)), "Fan AA");

  SensorDirectory sensors;
  // The three stray bytes are skipped without failing the build. The result counts the usable
  // records, while Size counts the sensors they share: 3 + 2.
  EXPECT_EQ(sensors.Build({numeric, alpha, Bytes{1, 2, 3}}), 2u);
  EXPECT_EQ(sensors.Size(), 5u);
}

// y = L[(M x + B 10^K1) 10^K2] with M 2, B 5, K1 1, K2 -2: raw 75 gives 2.
TEST_F(SdrTest, EveryLinearisationAgainstHandComputedReadings) {
  struct Case {
    // The codes run from 0 in this order: linear, ln, log10, log2, e^x, 10^x, 2^x, 1/x, square,
    // cube, square root, cube root. All are applied to the same value 2.
    uint8_t lin;
    double want;
  } cases[] = {
      {0x00, 2.0},     {0x01, 0.693147}, {0x02, 0.301030}, {0x03, 1.0},      {0x04, 7.389056}, {0x05, 100.0},
      {0x06, 4.0},     {0x07, 0.5},      {0x08, 4.0},      {0x09, 8.0},      {0x0A, 1.414214}, {0x0B, 1.259921},
  };
  for (const Case& c : cases) {
    SensorRecord r;
    const Bytes record = Full(0x20, 0, 1, 0x00, 1, c.lin, 2, 5, 1, -2, Latin1("S"));
    ASSERT_TRUE(SdrParseRecord(record.data(), record.size(), &r));
    const std::optional<double> y = SdrConvert(r.conversion, 75);
    ASSERT_TRUE(y.has_value()) << int(c.lin);
    // The expected values are written with six decimals, so an exact comparison would fail for the
    // irrational ones.
    EXPECT_NEAR(*y, c.want, 1e-5) << int(c.lin);
  }
}

TEST_F(SdrTest, AnalogueFormatsAndReadingsThatCannotBe) {
  SensorConversion c;
  c.m = 1;
  struct Case {
    AnalogFormat format;
    uint8_t lin;
    int16_t m, b;
    uint8_t raw;
    std::optional<double> want;
  } cases[] = {
      {AnalogFormat::Unsigned, 0, 1, 0, 0xFE, 254.0},
      {AnalogFormat::OnesComplement, 0, 1, 0, 0xFE, -1.0},
      {AnalogFormat::TwosComplement, 0, 1, 0, 0xFE, -2.0},
      {AnalogFormat::TwosComplement, 0, -512, 0, 0x80, 65536.0},  // the extremes of M and x
      {AnalogFormat::None, 0, 1, 0, 0x10, std::nullopt},
      {AnalogFormat::Unsigned, 0x70, 1, 0, 0x10, std::nullopt},  // non-linear: no factors here
      {AnalogFormat::Unsigned, 0x0C, 1, 0, 0x10, std::nullopt},  // reserved
      {AnalogFormat::Unsigned, 0x01, 1, -10, 0x05, std::nullopt},  // ln of a negative
      {AnalogFormat::Unsigned, 0x07, 1, 0, 0x00, std::nullopt},    // 1/0
      {AnalogFormat::Unsigned, 0x0A, -1, 0, 0x04, std::nullopt},   // sqrt of a negative
      {AnalogFormat::Unsigned, 0x05, 100, 0, 0xFF, std::nullopt},  // 10^25500 overflows
  };
  for (const Case& k : cases) {
    c.format = k.format;
    c.linearization = k.lin;
    c.m = k.m;
    c.b = k.b;
    // Comparing the whole optional covers both kinds of case: a value must match exactly, and a
    // reading that cannot be converted must give none.
    EXPECT_EQ(SdrConvert(c, k.raw), k.want) << int(k.format) << " " << int(k.lin);
  }
}

TEST_F(SdrTest, ValuesAndUnitsAsShown) {
  struct Value {
    double v;
    // Two decimals are kept unless the rounded value is whole, so 91.999 becomes "92" but 0.5
    // stays "0.50". A small negative that rounds to zero loses its sign.
    const char* want;
  } values[] = {{92.0, "92"}, {91.999, "92"}, {11.718, "11.72"}, {-0.001, "0"}, {0.5, "0.50"}, {-3.25, "-3.25"}};
  for (const Value& v : values) EXPECT_EQ(Narrow(SdrValueText(v.v)), v.want) << v.v;

  struct Unit {
    // In units1, bit 0 marks a percentage, 0x02 divides by the modifier unit, 0x04 multiplies by
    // it, and bits 3 to 5 give the rate: 0x20 is rate 4, per minute.
    uint8_t units1, base, modifier;
    const char* want;
  } units[] = {
      {0x00, 0x01, 0, "degrees C"},  {0x00, 0x04, 0, "Volts"},         {0x00, 0x12, 0, "RPM"},
      {0x00, 92, 0, "grams"},        {0x00, 93, 0, ""},                {0x00, 0x00, 0, ""},
      {0x01, 0x00, 0, "percent"},    {0x02, 0x06, 24, "Watts/hour"},   {0x04, 0x05, 22, "Amps*second"},
      {0x20, 0x12, 0, "RPM per minute"}, {0x38, 0x12, 0, "RPM"},  // rate 7 is reserved
  };
  for (const Unit& u : units) {
    SensorConversion c;
    c.units1 = u.units1;
    c.baseUnit = u.base;
    c.modifierUnit = u.modifier;
    EXPECT_EQ(Narrow(SdrUnitText(c)), u.want) << int(u.base);
  }
}

TEST_F(SdrTest, SelRecordsFindTheirSensor) {
  SensorDirectory sensors;
  sensors.Build({Full(0x20, 0x00, 0x30, 0, 1, 0, 1, 0, 0, 0, Latin1("CPU1 Temp")),
                 Full(0x20, 0x21, 0x30, 0, 1, 0, 1, 0, 0, 0, Latin1("Remote Temp")),
                 Full(0x33, 0x00, 0x30, 0, 1, 0, 1, 0, 0, 0, Latin1("SMI Temp"))});
  struct Case {
    // The low byte is the sensor's owner, and the high byte has the channel in its upper half and
    // the LUN in its lowest bits. 0x2120 is owner 20h on channel 2, LUN 1, which matches the
    // record built with 0x21.
    uint16_t generator;
    uint8_t revision, number;
    const char* want;  // null: no sensor
  } cases[] = {
      {0x0020, 4, 0x30, "CPU1 Temp"},  {0x2120, 4, 0x30, "Remote Temp"}, {0x0033, 4, 0x30, "SMI Temp"},
      {0x0120, 4, 0x30, nullptr},      // another LUN
      {0x1020, 4, 0x30, nullptr},      // another channel
      {0x1020, 3, 0x30, "CPU1 Temp"},  // IPMI 1.0 events have no channel
      {0x0022, 4, 0x30, nullptr},      {0x0020, 4, 0x31, nullptr},
  };
  for (const Case& c : cases) {
    SystemEventRecord r{};
    r.generatorId = c.generator;
    r.evmRevision = c.revision;
    r.sensorNumber = c.number;
    const SensorInfo* s = sensors.Find(r);
    if (!c.want) {
      EXPECT_EQ(s, nullptr) << std::hex << c.generator;
    } else {
      // Ends the test before the name is read through a null pointer.
      ASSERT_NE(s, nullptr) << std::hex << c.generator;
      EXPECT_EQ(Narrow(s->name), c.want);
    }
  }
  SystemEventRecord r{};
  r.generatorId = 0x20;
  r.evmRevision = 4;
  r.sensorNumber = 0x30;
  EXPECT_EQ(Narrow(SensorValueText(*sensors.Find(r), 0x5C)), "92 degrees C");
}

}  // namespace
