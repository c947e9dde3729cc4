/*
 * Drives SelWatcher against an in-memory SEL and a sink that keeps what it is sent, and checks
 * which records each poll reports. A watcher is started, then polled; its progress lives in a
 * state file in the scratch directory, so a later watcher in the same test resumes where the
 * earlier one ended. Between polls the tests add records, clear the SEL or make it unreachable.
 * Stop requests are held outside the watcher, so they are cleared before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/watch.h"
#include "ipmi/sel_commands.h"
#include "platform/service.h"
#include "support/scratch_dir.h"

namespace {

// A SEL in memory that answers like a BMC: ids along the chain, "not
// present" for an id it lacks, a failure while `down`.
class FakeSel final : public SelSource {
 public:
  ErrorCode ReadInfo(SelInfo* info) override {
    if (down) return kErrSelInfo;
    *info = SelInfo{};
    info->entryCount = static_cast<uint16_t>(records.size());
    // In bytes, 16 to a record: capacity 10 with 9 records leaves 16. The capacity must not be
    // below the record count, or the subtraction wraps.
    info->freeSpace = static_cast<uint16_t>(16 * (capacity - records.size()));
    info->lastAddTime = addTime;
    info->lastEraseTime = eraseTime;
    return kOk;
  }
  // Id 0 asks for the first record, and nextId becomes 0xFFFF after the last. With ids 1, 2 and 3,
  // reading 2 sets nextId to 3. Failed reads count in entryReads too.
  ErrorCode ReadEntry(uint16_t id, uint16_t* nextId, SelRecord* record) override {
    ++entryReads;
    if (down) return kErrSelRead;
    size_t i = 0;
    // An unknown id leaves i at the record count, so the check below refuses it just as it refuses
    // id 0 on an empty SEL.
    if (id != 0)
      for (i = 0; i < records.size() && Id(records[i]) != id; ++i) {
      }
    if (i >= records.size()) return kErrSelEntryLength;
    *record = records[i];
    *nextId = i + 1 < records.size() ? Id(records[i + 1]) : 0xFFFF;
    return kOk;
  }
  // Appends a record with the next id, low byte first. Byte 5 keeps the fill, which is what
  // RecordingSink writes after the id: Add(0x33) as the third record is seen as "3:51".
  void Add(uint8_t fill) {
    SelRecord r{};
    std::fill(r.bytes, r.bytes + 16, fill);
    const uint16_t id = static_cast<uint16_t>(++lastId);
    r.bytes[0] = static_cast<uint8_t>(id);
    r.bytes[1] = static_cast<uint8_t>(id >> 8);
    r.bytes[2] = 0x02;
    r.bytes[9] = 0x04;
    records.push_back(r);
    ++addTime;
  }
  // Restarts the numbering, so the next record added has id 1 again, and moves the erase time on.
  bool Clear() {
    records.clear();
    lastId = 0;
    ++eraseTime;
    return clearWorks;
  }
  static uint16_t Id(const SelRecord& r) { return static_cast<uint16_t>(r.bytes[0] | r.bytes[1] << 8); }

  std::vector<SelRecord> records;
  size_t capacity = 100;
  uint32_t addTime = 0x60000000, eraseTime = 0x60000000;
  uint32_t lastId = 0;
  bool down = false;
  bool clearWorks = true;
  int entryReads = 0;
};

// Keeps the ids and fills of what it is sent; asks for a stop at record
// `stopAt` (1-based) as SIGTERM would.
class RecordingSink final : public WatchSink {
 public:
  // The record is kept before the answer is given, so sent also holds one that is refused while
  // gone is set. A stopAt of 0 never matches, as the size is at least 1 here.
  bool Event(const WatchEvent& e) override {
    sent.push_back(std::to_string(FakeSel::Id(e.record)) + ":" + std::to_string(e.record.bytes[5]));
    if (static_cast<int>(sent.size()) == stopAt) ServiceRequestStop();
    return !gone;
  }
  void Note(int, const std::u16string&) override { ++notes; }
  std::vector<std::string> sent;
  int notes = 0;
  int stopAt = 0;
  bool gone = false;
};

struct WatchPoll : ::testing::Test {
  void SetUp() override { ServiceClearRequests(); }
  void TearDown() override { ServiceClearRequests(); }
  WatchSettings Settings(bool all = false) {
    WatchSettings s;
    s.all = all;
    s.statePath = dir.path() + "/watch.state";
    return s;
  }
  // One run of the watch: a start and `polls` polls.
  std::vector<std::string> Run(int polls, bool all = false, PollOutcome* last = nullptr) {
    // A new sink and watcher each time make a second Run a restart: only the SEL and the state
    // file carry over, and the result holds this run's records alone.
    RecordingSink runSink;
    runSink.stopAt = stopAt;
    SelWatcher w(sel, [this] { return sel.Clear(); }, runSink, "bmc", Settings(all));
    w.Start();
    for (int i = 0; i < polls; ++i) {
      const PollOutcome o = w.Poll();
      if (last) *last = o;
    }
    notes = runSink.notes;
    return runSink.sent;
  }
  ScratchDir dir;
  FakeSel sel;
  int stopAt = 0;
  int notes = 0;
};

using Sent = std::vector<std::string>;

TEST_F(WatchPoll, FirstStartSendsNothingOldUnlessAll) {
  sel.Add(0x11);
  sel.Add(0x22);
  EXPECT_EQ(Run(2), Sent{});
  sel.Add(0x33);
  EXPECT_EQ(Run(1), (Sent{"3:51"}));  // a restart: only what is new
  // Without the state file the next start is a first start again, and with all set it sends the
  // old records too.
  std::remove((dir.path() + "/watch.state").c_str());
  EXPECT_EQ(Run(1, true), (Sent{"1:17", "2:34", "3:51"}));
}

TEST_F(WatchPoll, ReadsOnlyTheNewEntries) {
  // With 50 old records, reading the whole chain again would take 51 reads instead of 2.
  for (int i = 0; i < 50; ++i) sel.Add(static_cast<uint8_t>(i));
  Run(1);
  sel.Add(0xAA);
  sel.entryReads = 0;
  EXPECT_EQ(Run(1), (Sent{"51:170"}));
  EXPECT_EQ(sel.entryReads, 2);  // the last one seen, then the new one
}

TEST_F(WatchPoll, AClearAndReusedIdsAreNewRecords) {
  sel.Add(0x11);
  sel.Add(0x22);
  Run(1);
  sel.Clear();
  sel.Add(0x33);  // ids 1 and 2 again, other bytes
  sel.Add(0x22);  // id 2 with the very bytes seen before: already reported
  // Neither a known id nor a clear settles the matter alone: id 1 now holds 0x33 (51) and is sent,
  // while the unchanged id 2 is not.
  EXPECT_EQ(Run(1), (Sent{"1:51"}));
}

TEST_F(WatchPoll, AStopBetweenRecordsKeepsTheRestForTheNextStart) {
  sel.Add(0x11);
  Run(1);
  for (uint8_t f : {uint8_t{0x21}, uint8_t{0x22}, uint8_t{0x23}, uint8_t{0x24}}) sel.Add(f);
  // The stop is asked for while the second record, 3:34, is being sent. That record counts as
  // delivered, so the next start goes on with id 4.
  stopAt = 2;
  PollOutcome outcome{};
  EXPECT_EQ(Run(1, false, &outcome), (Sent{"2:33", "3:34"}));
  EXPECT_EQ(outcome, PollOutcome::Stopped);
  // Both the request and the count that raises it are reset, so that the next run can send the
  // rest.
  ServiceClearRequests();
  stopAt = 0;
  EXPECT_EQ(Run(1), (Sent{"4:35", "5:36"}));
}

TEST_F(WatchPoll, AnOutageIsNotedOnceAndNothingIsLost) {
  sel.Add(0x11);
  RecordingSink sink;
  SelWatcher w(sel, {}, sink, "bmc", Settings());
  w.Start();
  EXPECT_EQ(w.Poll(), PollOutcome::Done);
  sel.down = true;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(w.Poll(), PollOutcome::Unreachable);
  EXPECT_EQ(sink.notes, 1);
  EXPECT_FALSE(w.Metrics().bmcUp);
  sel.down = false;
  // Added before the watcher has noticed the recovery, so the poll that ends the outage must also
  // send this record.
  sel.Add(0x22);
  EXPECT_EQ(w.Poll(), PollOutcome::Done);
  EXPECT_EQ(sink.notes, 2);  // the BMC is back
  EXPECT_EQ(sink.sent, (Sent{"2:34"}));
  EXPECT_TRUE(w.Metrics().bmcUp);
}

TEST_F(WatchPoll, AGoneOutputEndsTheWatchWithoutLosingTheRecord) {
  sel.Add(0x11);
  Run(1);
  sel.Add(0x22);
  RecordingSink sink;
  sink.gone = true;
  // Resumes from the state left by Run, in which id 1 is already seen, so id 2 is the first record
  // offered to the refusing sink.
  SelWatcher w(sel, {}, sink, "bmc", Settings());
  w.Start();
  EXPECT_EQ(w.Poll(), PollOutcome::OutputGone);
  EXPECT_EQ(Run(1), (Sent{"2:34"}));  // not marked as sent
}

TEST_F(WatchPoll, ArchiveClearsOnlyAfterAVerifiedSave) {
  ScratchDir archive;
  sel.capacity = 10;
  for (int i = 0; i < 8; ++i) sel.Add(static_cast<uint8_t>(i));
  RecordingSink sink;
  WatchSettings s = Settings();
  // This subdirectory is not created, which makes the save fail.
  s.archiveDir = archive.path() + "/missing";
  {
    // The block ends this watcher before the next one takes up the same state file.
    SelWatcher w(sel, [this] { return sel.Clear(); }, sink, "bmc", s);
    w.Start();
    w.Poll();
    sel.Add(0x77);  // 90 % full
    w.Poll();
    w.Poll();
    EXPECT_EQ(sel.records.size(), 9u);  // the save failed: never cleared
  }
  s.archiveDir = archive.path();
  SelWatcher w(sel, [this] { return sel.Clear(); }, sink, "bmc", s);
  w.Start();
  // The SEL still holds 9 of 10 records, so one poll with a usable directory is enough to save and
  // clear it.
  w.Poll();
  EXPECT_TRUE(sel.records.empty());
  // Both watchers share this sink: 9:119 appears once, so the second did not repeat it, and the
  // eight records present at the first start were not sent.
  EXPECT_EQ(sink.sent, (Sent{"9:119"}));
  sel.Add(0x55);  // id 1 again after the clear
  w.Poll();
  EXPECT_EQ(sink.sent, (Sent{"9:119", "1:85"}));
}

}  // namespace
