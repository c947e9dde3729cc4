#include "ipmi/sel_commands.h"

#include <gtest/gtest.h>

#include "sim_fixture.h"

namespace {

class SelCommandsTest : public SimTest {
 protected:
  void Start(const std::string& text) {
    Load(text);
    Select();
  }
  const SimFrame& Last() { return machine->bmc().Requests().back(); }
  size_t CountOf(uint8_t cmd) {
    size_t n = 0;
    for (const SimFrame& f : machine->bmc().Requests()) n += f.size() >= 2 && f[1] == cmd;
    return n;
  }
};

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
    c.run(bmc, r);
    EXPECT_EQ(Last(), c.frame);
  }
}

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
    SelResult got = SelResult::Ok;
    switch (c.expected) {
      case SelResult::InfoLength:
        got = SelReadInfo(bmc, &info);
        break;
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

TEST_F(SelCommandsTest, InfoUnpacked) {
  Start("sel-version 51\nsel-free 61440\nsel-add-time 01020304\nsel-erase-time A0B0C0D0\n" + Records(16));
  SelInfo info{};
  ASSERT_EQ(SelReadInfo(bmc, &info), SelResult::Ok);
  EXPECT_EQ(info.selVersion, 0x51);
  EXPECT_EQ(info.entryCount, 16);
  EXPECT_EQ(info.freeSpace, 0xF000);
  EXPECT_EQ(info.lastAddTime, 0x01020304u);
  EXPECT_EQ(info.lastEraseTime, 0xA0B0C0D0u);
}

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
  EXPECT_GE(Now() - before, 4u * 100u);
  EXPECT_EQ(CountOf(0x42), 1u);
}

TEST_F(SelCommandsTest, EraseThatNeverCompletesEndsWithClearFailure) {
  Start(Records(1) + "erase-polls 1000000\n");
  EXPECT_EQ(SelClearAll(bmc), SelResult::ClearFailed);
  EXPECT_EQ(CountOf(0x47), 1u + kSelErasePollLimit);
}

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
  EXPECT_EQ(seen, 3);
}

}  // namespace
