/*
 * Loads SELs and checks the rows, the skip counts, the result codes and the laid-out lines. Most
 * tests describe a simulated server in machine-file text, load it through the fixture with
 * LoadText, and compare table lines cell by cell. The string fixture yields texts such as {452} or
 * [169:48], so the expected cells show which string and arguments were used. The bounds test at
 * the end needs no server: SlowSource stands in for the BMC and moves a virtual clock, so
 * deadlines are reached without waiting.
 */
#include "sel/sel_load.h"

#include <gtest/gtest.h>

#include "unit/sel/sel_log_fixture.h"

namespace {

using sel_test::Narrow;

// Time stamp 1000000000 (09/09/2001 01:46:40) in record bytes.
#define STAMP "00 CA 9A 3B"
// After the word sel come the 16 record bytes: id (low byte first), type, time stamp, generator
// (20 00), event revision, sensor type, sensor number, event type and three data bytes. Sensor
// number 30 is the 48 in [169:48], and data bytes 5A and 50 appear in the event cell.
constexpr const char* kThreshold = "sel 01 00 02 " STAMP " 20 00 04 01 30 01 59 5A 50\n";
constexpr const char* kSecurity = "sel 02 00 02 " STAMP " 20 00 04 05 31 6F 02 FF FF\n";
// An OEM record with a time stamp has a three-byte manufacturer id after it: 57 01 00, low byte
// first, is shown as 000157.
constexpr const char* kOemStamped = "sel 03 00 C1 " STAMP " 57 01 00 11 22 33 44 55 66\n";
constexpr const char* kOemPlain = "sel 04 00 E5 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D\n";
// Differs from kSecurity only in id and type, so a skip can come only from the type.
constexpr const char* kType05 = "sel 05 00 05 " STAMP " 20 00 04 05 31 6F 02 FF FF\n";
// Here the revision byte is 05 instead of 04, which makes the record one to skip; the 03 in
// kRevision3 is still accepted.
constexpr const char* kRevision5 = "sel 06 00 02 " STAMP " 20 00 05 05 31 6F 02 FF FF\n";
constexpr const char* kRevision3 = "sel 07 00 02 " STAMP " 20 00 03 05 31 6F 02 FF FF\n";

class SelLoadTest : public sel_test::SelLogTest {};

std::string Cell(const std::string& line, size_t start, size_t width) {
  return line.substr(start, width);
}

std::string Padded(const std::string& text, size_t width) {
  return (text + std::string(width, ' ')).substr(0, width);
}

TEST_F(SelLoadTest, LinesHoldTheFiveCellsWithSeparators) {
  Machine(std::string(kThreshold) + kSecurity + kOemStamped + kOemPlain);
  ASSERT_EQ(LoadText(), kOk);
  ASSERT_EQ(Rows(), 4u);
  const struct {
    const char* number;
    const char* time;
    const char* sensor;
    const char* event;
    const char* generator;
  } rows[] = {
      {"  1", "09/09/2001 01:46:40", "<{203}>[169:48]", "<{452}>[1100:5A][1101:50]{615}",
       "<{195}>[177:0][170:0]"},
      {"  2", "09/09/2001 01:46:40", "<{207}>[169:49]", "<{249}>{615}", "<{195}>[177:0][170:0]"},
      {"  3", "09/09/2001 01:46:40", "{619}", "[618:C1 000157]", "{619}"},
      {"  4", "{619}", "{619}", "[617:E5]", "{619}"},
  };
  for (uint32_t i = 0; i < 4; ++i) {
    const std::string line = Line(i);
    ASSERT_EQ(line.size(), 251u);
    // Each separator follows its cell: 4, 4 + 1 + 19 = 24, 24 + 1 + 50 = 75 and 75 + 1 + 146 =
    // 222. The last cell fills 223 to 249 and a space ends the line, 251 units in all.
    for (size_t separator : {4, 24, 75, 222}) EXPECT_EQ(line[separator], '\xB3') << i;
    EXPECT_EQ(line[250], ' ');
    EXPECT_EQ(Cell(line, 0, 4), Padded(rows[i].number, 4));
    EXPECT_EQ(Cell(line, 5, 19), Padded(rows[i].time, 19));
    EXPECT_EQ(Cell(line, 25, 50), Padded(rows[i].sensor, 50));
    EXPECT_EQ(Cell(line, 76, 146), Padded(rows[i].event, 146));
    EXPECT_EQ(Cell(line, 223, 27), Padded(rows[i].generator, 27));
    EXPECT_EQ(log_.rows[i].number, static_cast<int32_t>(i + 1));
    EXPECT_EQ(log_.rows[i].recordId, i + 1);
    EXPECT_EQ(Narrow(log_.rows[i].Description().c_str()), rows[i].event);
  }
  // The first title has five units and its column four, so its closing brace is cut. Unlike a row,
  // the header has no extra space at the end.
  EXPECT_EQ(Narrow(BuildColumnHeader(layout_).c_str()),
            "{128\xB3{129}" + std::string(14, ' ') + "\xB3{130}" + std::string(45, ' ') + "\xB3{131}" +
                std::string(141, ' ') + "\xB3{132}" + std::string(22, ' '));
}

// Skipped records yield an info result, not an error, and the other records still load. A skip of
// both kinds has a result of its own.
TEST_F(SelLoadTest, SkippedRecordsAndResults) {
  const struct {
    std::string records;
    ErrorCode result;
    int32_t lines;
    int32_t unknownRevisions, unknownTypes;
    uint8_t lastRevision, lastType;
  } cases[] = {
      {std::string(kSecurity) + kType05 + kThreshold, kInfoSkippedType, 2, 0, 1, 0, 0x05},
      {std::string(kRevision5) + kSecurity + kRevision3, kInfoSkippedRevision, 2, 1, 0, 0x05, 0},
      {std::string(kRevision5) + kType05 + kSecurity, kInfoSkippedBoth, 1, 1, 1, 0x05, 0x05},
      {std::string(kOemPlain) + kRevision3, kOk, 2, 0, 0, 0, 0},
      {"", kInfoSelEmpty, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    Machine(c.records);
    EXPECT_EQ(LoadText(), c.result) << c.records;
    EXPECT_EQ(Rows(), static_cast<size_t>(c.lines)) << c.records;
    if (c.result == kInfoSelEmpty) continue;
    EXPECT_EQ(log_.skipped.unknownRevision, c.unknownRevisions);
    EXPECT_EQ(log_.skipped.unknownType, c.unknownTypes);
    // The last skipped value means something only when its count is not zero.
    if (c.unknownRevisions) {
      EXPECT_EQ(log_.skipped.lastRevision, c.lastRevision);
    }
    if (c.unknownTypes) {
      EXPECT_EQ(log_.skipped.lastType, c.lastType);
    }
    for (int32_t i = 0; i < c.lines; ++i) {  // numbered by position, not by record id
      EXPECT_EQ(Cell(Line(i), 0, 3), "  " + std::to_string(i + 1));
    }
  }
}

TEST_F(SelLoadTest, FailuresKeepWhatTheyShould) {
  // Get SEL Info refused: empty table.
  Machine(std::string(kSecurity) + "fault cc 40 C1\n");
  EXPECT_LT(LoadText(), 0);
  EXPECT_EQ(Rows(), 0u);

  // Get SEL Entry fails at the third record: two lines stay.
  Machine(std::string(kThreshold) + kSecurity + kOemStamped + kOemPlain + "fault entry-mismatch 3 9\n");
  EXPECT_EQ(LoadText(), kErrSelRead);
  ASSERT_EQ(Rows(), 2u);
  EXPECT_EQ(Line(1)[4], '\xB3');
}

TEST_F(SelLoadTest, CellsCutAtTheirWidthAndTheStoreKeepsTheWholeDescription) {
  overrides_ = {{168, "%5d"}, {249, std::string(200, 'd')}, {195, std::string(21, 'g')}};
  // The fixture installed the strings before this body ran, so SetUp has to run again for the
  // overrides to take effect.
  SetUp();
  Machine(kSecurity);
  ASSERT_EQ(LoadText(), kOk);
  const std::string line = Line(0);
  // "    1" is w0 + 1 units: the separator takes its last unit.
  EXPECT_EQ(Cell(line, 0, 5), "    \xB3");
  EXPECT_EQ(log_.rows[0].number, 1);
  // This text has 1 + 200 + 1 + 5 = 207 units: the line shows 146 of them, while the row keeps
  // them all.
  const std::string event = "<" + std::string(200, 'd') + ">{615}";
  EXPECT_EQ(Cell(line, 76, 147), event.substr(0, 146) + "\xB3");
  EXPECT_EQ(Narrow(log_.rows[0].Description().c_str()), event);
  // The generator text "<ggg...>[177:0][170:0]" is cut before the trailing space.
  EXPECT_EQ(Cell(line, 223, 28), ("<" + std::string(21, 'g') + ">[177:0]").substr(0, 27) + " ");
}

TEST_F(SelLoadTest, HeaderAndSeparatorsFollowOtherWidths) {
  const int32_t widths[5] = {3, 10, 8, 20, 5};
  SetWidths(widths);
  Machine(kSecurity);
  ASSERT_EQ(LoadText(), kOk);
  // Every cell but the event is now full or cut; the event text has 12 units and gets 8 spaces to
  // reach 20.
  EXPECT_EQ(Line(0), "  1\xB3" "09/09/2001\xB3<{207}>[\xB3<{249}>{615}" + std::string(8, ' ') + "\xB3<{195 ");
  EXPECT_EQ(Narrow(BuildColumnHeader(layout_).c_str()), "{12\xB3{129}     \xB3{130}   \xB3{131}" + std::string(15, ' ') + "\xB3{132}");
}

}  // namespace

namespace {

// A SEL of `count` entries whose every Get SEL Entry takes `perEntryMs` on
// the clock.
class SlowSource : public SelSource {
 public:
  SlowSource(VirtualClock& clock, int32_t count, uint64_t perEntryMs)
      : clock_(clock), count_(count), perEntryMs_(perEntryMs) {}
  ErrorCode ReadInfo(SelInfo* info) override {
    *info = SelInfo{};
    info->entryCount = static_cast<uint16_t>(count_);
    return kOk;
  }
  ErrorCode ReadEntry(uint16_t recordId, uint16_t* nextId, SelRecord* record) override {
    // The time passes inside the read, so a read begun before the deadline can end after it.
    clock_.Advance(perEntryMs_);
    ++reads;
    // Id 0 asks for the first entry, which is 1 here; the last entry gives 0xFFFF as the next id,
    // which ends the walk.
    const uint16_t id = static_cast<uint16_t>(recordId == 0 ? 1 : recordId);
    *record = SelRecord{};
    // Only the low id byte is stored, so entry 256 carries 0. In the run of 1000 entries the walk
    // has to follow nextId.
    record->bytes[0] = static_cast<uint8_t>(id);
    record->bytes[2] = 0xE0;
    *nextId = id >= count_ ? 0xFFFF : static_cast<uint16_t>(id + 1);
    return kOk;
  }
  int reads = 0;

 private:
  VirtualClock& clock_;
  int32_t count_;
  uint64_t perEntryMs_;
};

// A load ends by its deadline (10 s and 100 ms an announced entry) or when
// asked to stop, keeping the rows read, as a failed read does.
TEST(SelLoadBounds, DeadlineAndStop) {
  // Ten entries allow 10 s + 10 x 100 ms = 11 s. At 2 s each, the sixth read starts at 10 s and
  // its row is kept; at 12 s no seventh starts. A thousand entries allow 110 s and need 100 s.
  const struct {
    const char* what;
    int32_t entries;
    uint64_t perEntryMs;
    int stopAfter;  // -1: never asked to stop
    ErrorCode result;
    size_t rows;
  } cases[] = {
      {"in time", 10, 1000, -1, kOk, 10},
      {"a slow BMC: 11 s for 10 entries", 10, 2000, -1, kErrSelRead, 6},
      {"a large SEL may take longer", 1000, 100, -1, kOk, 1000},
      {"stopped after three", 10, 1, 3, kErrSelRead, 3},
      {"stopped at once", 10, 1, 0, kErrSelRead, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualClock clock;
    SetSystemClock(&clock);
    SlowSource source(clock, c.entries, c.perEntryMs);
    int asked = 0;
    // The load asks before each read: with stopAfter 3 the answers are no, no, no, yes, which
    // leaves three rows.
    const LoadStop stop = [&] { return c.stopAfter >= 0 && asked++ >= c.stopAfter; };
    SelLog log;
    EXPECT_EQ(LoadSelHex(source, TableLayout{}, &log, LoadProgress(), stop), c.result);
    EXPECT_EQ(log.rows.size(), c.rows);
    EXPECT_EQ(source.reads, static_cast<int>(c.rows)) << "no exchange after the end";
    // The clock is a local of this round, so the global pointer must be cleared before it goes
    // away.
    SetSystemClock(nullptr);
  }
}

}  // namespace
