#include "app/watch_output.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

SelRecord SystemEvent(uint8_t dirType, uint8_t data1, uint8_t sensorType = 0x01) {
  SelRecord r{};
  const uint8_t bytes[16] = {0x07, 0x00, 0x02, 0x36, 0x4F, 0xDB, 0x65, 0x20, 0x00,
                             0x04, sensorType, 0x30, dirType, data1, 0x5A, 0x50};
  std::copy(bytes, bytes + 16, r.bytes);
  return r;
}

TEST(WatchEventPriority, FollowsTheSeverityOfTheEvent) {
  const struct {
    uint8_t dirType, data1, recordType;
    int priority;
  } cases[] = {
      {0x01, 0x00, 0x02, kPriorityWarning},  // lower non-critical going low
      {0x01, 0x07, 0x02, kPriorityWarning},  // upper non-critical going high
      {0x01, 0x02, 0x02, kPriorityErr},      // lower critical going low
      {0x01, 0x59, 0x02, kPriorityErr},      // upper critical going high, data 2/3 flags above
      {0x01, 0x04, 0x02, kPriorityCrit},     // lower non-recoverable going low
      {0x01, 0x0B, 0x02, kPriorityCrit},     // upper non-recoverable going high
      {0x81, 0x0B, 0x02, kPriorityErr},      // deasserted: one level lower
      {0x81, 0x09, 0x02, kPriorityWarning},
      {0x81, 0x07, 0x02, kPriorityNotice},
      {0x01, 0x0C, 0x02, kPriorityInfo},     // no threshold offset
      {0x07, 0x03, 0x02, kPriorityCrit},     // severity: to non-recoverable
      {0x07, 0x02, 0x02, kPriorityErr},      // severity: to critical
      {0x07, 0x01, 0x02, kPriorityWarning},  // severity: to non-critical
      {0x6F, 0x00, 0x02, kPriorityInfo},     // sensor-specific
      {0xEF, 0x00, 0x02, kPriorityDebug},    // sensor-specific, deasserted
      {0x01, 0x0B, 0xC0, kPriorityInfo},     // an OEM record has no event
  };
  for (const auto& c : cases) {
    SelRecord r = SystemEvent(c.dirType, c.data1);
    r.bytes[2] = c.recordType;
    EXPECT_EQ(EventPriority(r.bytes), c.priority) << std::hex << int(c.dirType) << " " << int(c.data1);
  }
}

std::map<std::string, std::string> FieldMap(const std::vector<JournalField>& fields) {
  std::map<std::string, std::string> m;
  for (const auto& f : fields) EXPECT_TRUE(m.emplace(f.name, f.value).second) << f.name << " twice";
  return m;
}

TEST(WatchJournalFields, CarryTheRecordAndItsTexts) {
  Decoder decoder;
  const WatchEvent e = MakeWatchEvent(decoder, SystemEvent(0x01, 0x59), 7);
  ASSERT_TRUE(e.decoded);
  auto f = FieldMap(EventJournalFields(e, "bmc-1"));
  EXPECT_EQ(f["PRIORITY"], "3");
  EXPECT_EQ(f["SYSLOG_IDENTIFIER"], "kestrix");
  EXPECT_EQ(f["KESTRIX_RECORD_ID"], "7");
  EXPECT_EQ(f["KESTRIX_TIMESTAMP"], "2024-02-25T14:31:18Z");
  EXPECT_EQ(f["KESTRIX_SENSOR_TYPE"], "0x01");
  EXPECT_EQ(f["KESTRIX_SENSOR_NUMBER"], "0x30");
  EXPECT_EQ(f["KESTRIX_RAW"], "070002364fdb652000040130015" "95a50");
  EXPECT_EQ(f["KESTRIX_BMC"], "bmc-1");

  // A record the text save leaves out: no texts, still its id and bytes.
  SelRecord unknown = SystemEvent(0x01, 0x59);
  unknown.bytes[2] = 0x05;
  const WatchEvent u = MakeWatchEvent(decoder, unknown, 1);
  EXPECT_FALSE(u.decoded);
  f = FieldMap(EventJournalFields(u, "bmc-1"));
  EXPECT_EQ(f.count("KESTRIX_EVENT"), 0u);
  EXPECT_EQ(f.count("KESTRIX_TIMESTAMP"), 0u);
  EXPECT_EQ(f["KESTRIX_RECORD_ID"], "7");
  EXPECT_FALSE(f["MESSAGE"].empty());
}

// A journal that refuses while `down` and keeps what it took.
class FakeJournal final : public Journal {
 public:
  bool Send(const std::vector<JournalField>& fields) override {
    if (down) return false;
    taken.push_back(FieldMap(fields));
    return true;
  }
  bool Structured() const override { return true; }
  bool down = false;
  std::vector<std::map<std::string, std::string>> taken;
};

TEST(WatchJournalSink, KeepsEntriesWhileTheJournalIsAwayAndDropsTheOldest) {
  FakeJournal journal;
  JournalSink sink(journal, "b", 3);
  Decoder decoder;
  journal.down = true;
  for (uint8_t id = 1; id <= 5; ++id) {
    SelRecord r = SystemEvent(0x01, 0x59);
    r.bytes[0] = id;
    EXPECT_TRUE(sink.Event(MakeWatchEvent(decoder, r, id)));
  }
  EXPECT_EQ(sink.Waiting(), 3u);
  EXPECT_TRUE(journal.taken.empty());
  journal.down = false;
  sink.Retry();
  ASSERT_EQ(journal.taken.size(), 4u);
  EXPECT_EQ(journal.taken[0].count("KESTRIX_RECORD_ID"), 0u);  // the count of the dropped first
  EXPECT_EQ(journal.taken[0]["PRIORITY"], "4");
  EXPECT_EQ(journal.taken[1]["KESTRIX_RECORD_ID"], "3");
  EXPECT_EQ(journal.taken[3]["KESTRIX_RECORD_ID"], "5");
  EXPECT_EQ(sink.Waiting(), 0u);
}

}  // namespace
