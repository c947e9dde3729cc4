/*
 * Exercises the SEL commands from single requests up to whole walks and clears. Most tests load a
 * text script into a simulated machine, which sets up records and faults, then call the commands
 * through the fixture's bmc and check both the result and the request frames the simulated BMC
 * kept. Where exact replies or timing matter, a FakeInterface with queued replies takes the
 * machine's place. Waits run on a virtual clock, so long time-outs and polls cost no real time.
 */
#include "ipmi/sel_commands.h"

#include <gtest/gtest.h>

#include <memory>

#include "fake_interface.h"
#include "sim_fixture.h"

namespace {

class SelCommandsTest : public SimTest {
 protected:
  // The result of Select is not asserted, because scripts with no usable interface come through
  // here too; those tests judge the commands' own results.
  void Start(const std::string& text) {
    Load(text);
    Select();
  }
  // Needs at least one request since the last load, as back() on an empty list is undefined.
  const SimFrame& Last() { return machine->bmc().Requests().back(); }
  // Byte 1 of a frame is the command. The size test comes first so that a shorter frame is not
  // read past its end.
  size_t CountOf(uint8_t cmd) {
    size_t n = 0;
    for (const SimFrame& f : machine->bmc().Requests()) n += f.size() >= 2 && f[1] == cmd;
    return n;
  }
};

// The first byte is the netFn shifted left by two with LUN 0: 0x0A << 2 = 0x28. 16-bit values go
// low byte first, so 0x1234 is sent as 34 12 and 0xBEEF as EF BE.
TEST_F(SelCommandsTest, RequestBytes) {
  Start(Records(2));
  IpmiResponse r{};
  struct Case {
    SelResult (*run)(Bmc&, IpmiResponse&);
    SimFrame frame;
  } cases[] = {
      {[](Bmc& b, IpmiResponse& x) { return SelCmdGetInfo(b, x); }, {0x28, 0x40}},
      {[](Bmc& b, IpmiResponse& x) { return SelCmdReserve(b, x); }, {0x28, 0x42}},
      {[](Bmc& b, IpmiResponse& x) { return SelCmdGetEntry(b, 0x1234, x); }, {0x28, 0x43, 0, 0, 0x34, 0x12, 0, 0xFF}},
      {[](Bmc& b, IpmiResponse& x) { return SelCmdClear(b, 0xBEEF, 0xAA, x); },
       {0x28, 0x47, 0xEF, 0xBE, 'C', 'L', 'R', 0xAA}},
  };
  for (const Case& c : cases) {
    // The result is ignored: record 0x1234 does not exist in a log of two, and only the frame sent
    // matters.
    c.run(bmc, r);
    EXPECT_EQ(Last(), c.frame);
  }
}

// Whether there is no interface, a stuck one or answers for another command, each command reports
// its own Failed code, both in the raw SelCmd form and in the unpacking form.
TEST_F(SelCommandsTest, TransportFailuresBecomeTheCommandsCode) {
  for (const char* machineText :
       {"interface none\n", "fault stuck\n",
        "fault wrong-cmd 40 41\nfault wrong-cmd 42 41\nfault wrong-cmd 43 41\nfault wrong-cmd 47 41\n"}) {
    Start(machineText);
    IpmiResponse r{};
    SelInfo info{};
    SelRecord record{};
    uint16_t reservation = 0, next = 0;
    EXPECT_EQ(SelCmdGetInfo(bmc, r), SelResult::InfoFailed) << machineText;
    EXPECT_EQ(SelReadInfo(bmc, &info), SelResult::InfoFailed) << machineText;
    EXPECT_EQ(SelCmdReserve(bmc, r), SelResult::ReserveFailed) << machineText;
    EXPECT_EQ(SelReadReservation(bmc, &reservation), SelResult::ReserveFailed) << machineText;
    EXPECT_EQ(SelCmdClear(bmc, 1, 0xAA, r), SelResult::ClearFailed) << machineText;
    // A clear takes its reservation first, so a dead transport stops it there and ClearFailed is
    // not reached.
    EXPECT_EQ(SelClearAll(bmc), SelResult::ReserveFailed) << machineText;
    EXPECT_EQ(SelCmdGetEntry(bmc, 0, r), SelResult::EntryFailed) << machineText;
    EXPECT_EQ(SelReadEntry(bmc, 0, &next, &record), SelResult::EntryFailed) << machineText;
  }
}

TEST_F(SelCommandsTest, AnswersOfTheWrongLength) {
  struct Case {
    const char* fault;
    SelResult expected;
  } cases[] = {
      {"fault short 40\n", SelResult::InfoLength},    {"fault cc 40 C1\n", SelResult::InfoLength},
      {"fault short 42\n", SelResult::ReserveLength}, {"fault short 47\n", SelResult::ClearLength},
      {"fault short 43\n", SelResult::EntryLength},   {"fault cc 43 CB\n", SelResult::EntryLength},
  };
  for (const Case& c : cases) {
    Start(Records(3) + c.fault);
    SelInfo info{};
    SelRecord record{};
    uint16_t next = 0;
    // No row expects Ok, so a row whose call was not made could not pass.
    SelResult got = SelResult::Ok;
    switch (c.expected) {
      case SelResult::InfoLength:
        got = SelReadInfo(bmc, &info);
        break;
      // One call serves both rows: a fault on 42h stops the clear at the reservation, a fault on
      // 47h only at the step after it.
      case SelResult::ReserveLength:
      case SelResult::ClearLength:
        got = SelClearAll(bmc);
        break;
      default:
        got = SelReadEntry(bmc, 0, &next, &record);
        EXPECT_EQ(next, 0) << c.fault << ": a failed read leaves the next id";
        break;
    }
    EXPECT_EQ(got, c.expected) << c.fault;
  }
}

// An error completion code fails the command even when the data has the
// expected length: a refused clear must not count as "erased", an error
// answer of 18 bytes must not be taken as a record.
TEST_F(SelCommandsTest, ErrorCompletionCodeWithDataIsAWrongAnswer) {
  struct Case {
    const char* fault;
    SelResult expected;
  } cases[] = {
      {"fault cc-with-data 40 C0\n", SelResult::InfoLength},
      {"fault cc-with-data 42 C1\n", SelResult::ReserveLength},
      {"fault cc-with-data 47 C5\n", SelResult::ClearLength},
      {"fault cc-with-data 43 CB\n", SelResult::EntryLength},
      {"fault cc-with-data 43 01\n", SelResult::EntryLength},
  };
  for (const Case& c : cases) {
    Start(Records(3) + c.fault);
    SelInfo info{};
    SelRecord record{};
    uint16_t next = 0;
    SelResult got = SelResult::Ok;
    switch (c.expected) {
      case SelResult::InfoLength:
        got = SelReadInfo(bmc, &info);
        // The log holds three records, so a count of 0 shows that the answer's data was not
        // copied.
        EXPECT_EQ(info.entryCount, 0) << c.fault << ": nothing unpacked";
        break;
      case SelResult::EntryLength:
        got = SelReadEntry(bmc, 0, &next, &record);
        EXPECT_EQ(next, 0) << c.fault;
        EXPECT_EQ(record.bytes[0], 0) << c.fault << ": nothing taken";
        break;
      default:
        got = SelClearAll(bmc);
        break;
    }
    EXPECT_EQ(got, c.expected) << c.fault;
  }
}

// The erase-status answers are checked the same way as the first one.
TEST_F(SelCommandsTest, ErrorCodeOnAStatusAnswerFails) {
  Load("interface none\n");  // the clock and port 61h for the waits between polls
  using F = FakeInterface;
  struct Case {
    const char* name;
    // The first data byte is the erase status: 0 is in progress, 1 is completed. It counts only
    // under completion code 0.
    std::vector<F::Reply> clearAnswers;
    SelResult expected;
  } cases[] = {
      {"in progress, then completed", {F::Answer(0x47, 0, {0}), F::Answer(0x47, 0, {1})}, SelResult::Ok},
      {"in progress, then 'completed' under 81h",
       {F::Answer(0x47, 0, {0}), F::Answer(0x47, 0x81, {1})},
       SelResult::ClearLength},
      {"'completed' under C5h at once", {F::Answer(0x47, 0xC5, {1})}, SelResult::ClearLength},
      {"in progress, then no answer", {F::Answer(0x47, 0, {0}), F::Failure(TransportResult::KcsTimeout)},
       SelResult::ClearFailed},
  };
  for (const Case& c : cases) {
    auto owned = std::make_unique<FakeInterface>();
    FakeInterface* fake = owned.get();
    Bmc faked(std::move(owned), 2);
    // Replies are used in order, and SelClearAll asks for the reservation before it sends any 47h.
    fake->replies.push_back(F::Answer(0x42, 0, {0x34, 0x12}));
    for (const F::Reply& r : c.clearAnswers) fake->replies.push_back(r);
    EXPECT_EQ(SelClearAll(faked), c.expected) << c.name;
    // One reservation plus one request for each scripted answer, for example 1 + 2 = 3. A clear
    // that stopped early or polled on after an error would miss this count.
    EXPECT_EQ(fake->requests.size(), 1 + c.clearAnswers.size()) << c.name;
  }
}

// The SEL may change while the program walks it, and the BMC may stop
// answering for a while: the walk ends with a clear result either way, and
// the BMC is usable again once it answers.
TEST_F(SelCommandsTest, WalkWhileTheSelChanges) {
  // Follows the next ids from 0 until 0xFFFF and returns the first failure. *read counts only the
  // records that were read, so it also tells how far a broken walk came.
  auto walk = [&](int* read) {
    uint16_t id = 0, next = 0;
    *read = 0;
    for (;;) {
      SelRecord record{};
      if (SelResult r = SelReadEntry(bmc, id, &next, &record); r != SelResult::Ok) return r;
      ++*read;
      if (next == 0xFFFF) return SelResult::Ok;
      id = next;
    }
  };
  int read = 0;
  // Three records are added while the walk is under way: 5 + 3 = 8 reads, because the chain now
  // runs on past the old last record.
  Start(Records(5) + "fault add-during-read 2 3\n");
  EXPECT_EQ(walk(&read), SelResult::Ok);
  EXPECT_EQ(read, 8) << "records added mid-walk follow the old last one";

  // The second record is still delivered, but the next id it gave no longer exists, so the third
  // read fails.
  Start(Records(5) + "fault clear-during-read 2\n");
  EXPECT_EQ(walk(&read), SelResult::EntryLength) << "the next record is gone (CBh)";
  EXPECT_EQ(read, 2);
  SelInfo info{};
  ASSERT_EQ(SelReadInfo(bmc, &info), SelResult::Ok);
  EXPECT_EQ(info.entryCount, 0);
}

TEST_F(SelCommandsTest, BmcThatStopsAnsweringAndComesBack) {
  for (const char* interface : {"interface kcs\n", "interface ssif\n"}) {
    // A pause shorter than the transport's time-outs only slows the walk.
    Start(std::string(interface) + Records(5) + "fault silent 4 2000\n");
    SelRecord record{};
    uint16_t next = 0;
    // Passing next back in as the id makes SelReadEntry check that the answer is for the record
    // asked for.
    for (uint16_t id = 0; id != 0xFFFF; id = next)
      ASSERT_EQ(SelReadEntry(bmc, id, &next, &record), SelResult::Ok) << interface << id;
    EXPECT_EQ(record.bytes[0], 5) << interface;

    // A long one loses the fourth request (Get SEL Entry for record 3; the
    // first is Get Device ID); once the BMC is back the same interface reads
    // again.
    Start(std::string(interface) + Records(5) + "fault silent 4 120000\n");
    next = 0;
    ASSERT_EQ(SelReadEntry(bmc, 0, &next, &record), SelResult::Ok) << interface;
    ASSERT_EQ(SelReadEntry(bmc, 2, &next, &record), SelResult::Ok) << interface;
    // A failed read leaves next at 3, so the repeat after the pause asks with the same values.
    EXPECT_EQ(SelReadEntry(bmc, 3, &next, &record), SelResult::EntryFailed) << interface;
    SelInfo info{};
    while (machine->bmc().Silent()) machine->clock().Advance(1000);
    ASSERT_EQ(SelReadEntry(bmc, 3, &next, &record), SelResult::Ok) << interface;
    EXPECT_EQ(record.bytes[0], 3) << interface;
    ASSERT_EQ(SelReadInfo(bmc, &info), SelResult::Ok) << interface;
    EXPECT_EQ(info.entryCount, 5) << interface;
  }
}

TEST_F(SelCommandsTest, InfoUnpacked) {
  // The free space is given in decimal, the version and times in hex: 61440 is 0xF000. The four
  // bytes of each time differ, so a wrong byte order would show.
  Start("sel-version 51\nsel-free 61440\nsel-add-time 01020304\nsel-erase-time A0B0C0D0\n" + Records(16));
  SelInfo info{};
  ASSERT_EQ(SelReadInfo(bmc, &info), SelResult::Ok);
  EXPECT_EQ(info.selVersion, 0x51);
  EXPECT_EQ(info.entryCount, 16);
  EXPECT_EQ(info.freeSpace, 0xF000);
  EXPECT_EQ(info.lastAddTime, 0x01020304u);
  EXPECT_EQ(info.lastEraseTime, 0xA0B0C0D0u);
}

// Bytes 2 and 3 of a clear frame hold the reservation and byte 7 the action: AAh starts the erase,
// 00h asks for its status. Each poll must carry the reservation of the start, and only one may be
// taken.
TEST_F(SelCommandsTest, ClearPollsEveryHundredMillisecondsWithTheSameReservation) {
  Start(Records(4) + "erase-polls 3\n");
  const uint64_t before = Now();
  ASSERT_EQ(SelClearAll(bmc), SelResult::Ok);
  EXPECT_TRUE(machine->bmc().Sel().empty());
  std::vector<SimFrame> clears;
  for (const SimFrame& f : machine->bmc().Requests())
    if (f[1] == 0x47) clears.push_back(f);
  ASSERT_EQ(clears.size(), 5u);  // start, three "in progress", "completed"
  EXPECT_EQ(clears[0][7], 0xAA);
  for (size_t i = 1; i < clears.size(); ++i) {
    EXPECT_EQ(clears[i][7], 0x00);
    EXPECT_EQ(clears[i][2], clears[0][2]);
    EXPECT_EQ(clears[i][3], clears[0][3]);
  }
  // Five requests have four waits between them, so at least 400 ms pass. It is a lower bound
  // because the exchanges may take time too.
  EXPECT_GE(Now() - before, 4u * 100u);
  EXPECT_EQ(CountOf(0x42), 1u);
}

TEST_F(SelCommandsTest, EraseThatNeverCompletesEndsWithClearFailure) {
  Start(Records(1) + "erase-polls 1000000\n");
  EXPECT_EQ(SelClearAll(bmc), SelResult::ClearFailed);
  // The start request is not counted as a poll, hence the extra one.
  EXPECT_EQ(CountOf(0x47), 1u + kSelErasePollLimit);
}

// A BMC that answers every erase-status request slowly "in progress": the
// clear ends by its deadline on the clock, not after all its polls.
TEST(SelClearDeadline, SlowAnswersEndTheClearInTime) {
  // Each exchange moves the clock on by two seconds before the queued reply is returned. The clock
  // is held by reference and must outlive the interface.
  class SlowInterface : public FakeInterface {
   public:
    explicit SlowInterface(VirtualClock& clock) : clock_(clock) {}
    TransportResult Exchange(const IpmiRequest& request, IpmiResponse& response) override {
      clock_.Advance(2000);
      return FakeInterface::Exchange(request, response);
    }

   private:
    VirtualClock& clock_;
  };
  VirtualClock clock;
  // The clock must be installed before the clear reads the time, and removed at the end because it
  // is a local. The checks are EXPECTs so that a failed one does not skip the removal.
  SetSystemClock(&clock);
  auto owned = std::make_unique<SlowInterface>(clock);
  SlowInterface* fake = owned.get();
  fake->replies.push_back(FakeInterface::Answer(0x42, 0, {0x01, 0x00}));
  // One reply for the start and one for each possible poll, so running out of replies cannot be
  // what ends the clear.
  for (int i = 0; i <= kSelErasePollLimit; ++i) fake->replies.push_back(FakeInterface::Answer(0x47, 0, {0x00}));
  Bmc bmc(std::move(owned));
  EXPECT_EQ(SelClearAll(bmc), SelResult::ClearFailed);
  // The deadline may be overrun by requests already under way: the margin is two rounds of a 2000
  // ms answer and a 100 ms wait.
  EXPECT_LE(clock.Milliseconds(), kSelClearDeadlineMs + 2 * 2100);
  EXPECT_LT(fake->requests.size(), 50u) << "ended by the deadline, not by the poll count";
  SetSystemClock(nullptr);
}

// The record id is checked only if next is not 0 on entry. With two wrong answers for record 2,
// nextIn 2 asks three times and gets record 2, while nextIn 0 takes the first answer, record 3. If
// the mismatch persists, the read gives up after kSelEntryRetryLimit requests and leaves both
// outputs alone.
TEST_F(SelCommandsTest, EntryWalkAndRecordIdMismatch) {
  struct Case {
    const char* fault;
    uint16_t id, nextIn;
    SelResult result;
    size_t requests;
    uint8_t recordInAnswer;  // 0: the record is left as it was
  } cases[] = {
      {"", 0, 0, SelResult::Ok, 1, 1},                               // first record, unchecked
      {"", 5, 5, SelResult::Ok, 1, 5},                               // the last one
      {"fault entry-mismatch 0002 2\n", 2, 2, SelResult::Ok, 3, 2},  // asked again until it fits
      {"fault entry-mismatch 0002 2\n", 2, 0, SelResult::Ok, 1, 3},  // next id 0: taken as it is
      {"fault entry-mismatch 0002 100\n", 2, 2, SelResult::EntryFailed, kSelEntryRetryLimit, 0},
  };
  for (const Case& c : cases) {
    Start(Records(5) + c.fault);
    SelRecord record{};
    uint16_t next = c.nextIn;
    EXPECT_EQ(SelReadEntry(bmc, c.id, &next, &record), c.result) << c.fault << c.id;
    EXPECT_EQ(CountOf(0x43), c.requests) << c.fault << c.id;
    EXPECT_EQ(record.bytes[0], c.recordInAnswer) << c.fault << c.id;
    // A failure keeps the value passed in, the last record (5) gives 0xFFFF, and any other gives
    // its successor: record 3 gives 4.
    const uint16_t expectedNext =
        c.result != SelResult::Ok ? c.nextIn : c.recordInAnswer == 5 ? 0xFFFF : c.recordInAnswer + 1;
    EXPECT_EQ(next, expectedNext) << c.fault << c.id;
  }
}

TEST_F(SelCommandsTest, AddedEntriesReadBack) {
  Start("");
  IpmiRequest add{};
  add.rsAddr = 0x20;
  add.netFn = 0x0A;
  add.cmd = kCmdAddSelEntry;
  add.dataLength = 16;
  for (int i = 0; i < 3; ++i) {
    add.data[2] = 0x02;
    // The last byte numbers the entries, so the walk below can check their order without relying
    // on the ids the BMC gives them.
    add.data[15] = static_cast<uint8_t>(i);
    IpmiResponse r{};
    ASSERT_EQ(bmc.Transact(add, r), TransportResult::Ok);
    ASSERT_EQ(r.completionCode, 0);
  }
  uint16_t id = 0, next = 0;
  int seen = 0;
  do {
    SelRecord record{};
    ASSERT_EQ(SelReadEntry(bmc, id, &next, &record), SelResult::Ok);
    EXPECT_EQ(record.bytes[15], seen);
    ++seen;
    id = next;
  } while (next != 0xFFFF);
  // Catches a chain that ends early, which the checks inside the loop would not notice.
  EXPECT_EQ(seen, 3);
}

}  // namespace
