#include "ipmi/sel_commands.h"

#include <gtest/gtest.h>

#include "ipmi/ipmi_transact.h"
#include "sim_fixture.h"

namespace {

class SelCommandsTest : public SimTest {
 protected:
  void Start(const std::string& text) {
    Load(text);
    BmcSelectInterface();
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
    ErrorCode (*run)(IpmiResponse&);
    SimFrame frame;
  } cases[] = {
      {[](IpmiResponse& x) { return SelCmdGetInfo(x); }, {0x28, 0x40}},
      {[](IpmiResponse& x) { return SelCmdReserve(x); }, {0x28, 0x42}},
      {[](IpmiResponse& x) { return SelCmdGetEntry(0x1234, x); }, {0x28, 0x43, 0, 0, 0x34, 0x12, 0, 0xFF}},
      {[](IpmiResponse& x) { return SelCmdClear(0xBEEF, 0xAA, x); },
       {0x28, 0x47, 0xEF, 0xBE, 'C', 'L', 'R', 0xAA}},
  };
  for (const Case& c : cases) {
    c.run(r);
    EXPECT_EQ(Last(), c.frame);
  }
}

TEST_F(SelCommandsTest, TransportFailuresBecomeTheCommandsCode) {
  for (const char* machineText :
       {"interface none\n", "fault stuck\n",
        "fault wrong-cmd 40 41\nfault wrong-cmd 42 41\nfault wrong-cmd 43 41\nfault wrong-cmd 47 41\n"}) {
    BmcReset();
    Start(machineText);
    IpmiResponse r{};
    SelInfo info{};
    uint16_t reservation = 0, next = 0;
    EXPECT_EQ(SelCmdGetInfo(r), kErrSelInfo) << machineText;
    EXPECT_EQ(SelReadInfo(&info, r), kErrSelInfo) << machineText;
    EXPECT_EQ(SelCmdReserve(r), kErrSelReserve) << machineText;
    EXPECT_EQ(SelReadReservation(r, &reservation), kErrSelReserve) << machineText;
    EXPECT_EQ(SelCmdClear(1, 0xAA, r), kErrSelClear) << machineText;
    EXPECT_EQ(SelClearAll(r), kErrSelReserve) << machineText;
    EXPECT_EQ(SelCmdGetEntry(0, r), kErrSelRead) << machineText;
    EXPECT_EQ(SelReadEntry(r, 0, &next), kErrSelRead) << machineText;
  }
}

TEST_F(SelCommandsTest, AnswersOfTheWrongLength) {
  struct Case {
    const char* fault;
    ErrorCode expected;
  } cases[] = {
      {"fault short 40\n", kErrSelInfoLength},    {"fault cc 40 C1\n", kErrSelInfoLength},
      {"fault short 42\n", kErrSelReserveLength}, {"fault short 47\n", kErrSelClearLength},
      {"fault short 43\n", kErrSelEntryLength},   {"fault cc 43 CB\n", kErrSelEntryLength},
  };
  for (const Case& c : cases) {
    BmcReset();
    Start(Records(3) + c.fault);
    IpmiResponse r{};
    SelInfo info{};
    uint16_t next = 0;
    ErrorCode got = 0;
    switch (c.expected) {
      case kErrSelInfoLength:
        got = SelReadInfo(&info, r);
        break;
      case kErrSelReserveLength:
        got = SelClearAll(r);
        break;
      case kErrSelClearLength:
        got = SelClearAll(r);
        break;
      default:
        got = SelReadEntry(r, 0, &next);
        break;
    }
    EXPECT_EQ(got, c.expected) << c.fault;
  }
}

TEST_F(SelCommandsTest, InfoUnpacked) {
  Start("sel-version 51\nsel-free 61440\nsel-add-time 01020304\nsel-erase-time A0B0C0D0\n" + Records(16));
  IpmiResponse r{};
  SelInfo info{};
  ASSERT_EQ(SelReadInfo(&info, r), kOk);
  EXPECT_EQ(info.selVersion, 0x51);
  EXPECT_EQ(info.entryCount, 16);
  EXPECT_EQ(info.freeSpace, 0xF000);
  EXPECT_EQ(info.lastAddTime, 0x01020304u);
  EXPECT_EQ(info.lastEraseTime, 0xA0B0C0D0u);
}

TEST_F(SelCommandsTest, ClearPollsEveryHundredMillisecondsWithTheSameReservation) {
  Start(Records(4) + "erase-polls 3\n");
  IpmiResponse r{};
  const uint64_t before = Now();
  ASSERT_EQ(SelClearAll(r), kOk);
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
  IpmiResponse r{};
  EXPECT_EQ(SelClearAll(r), kErrSelClear);
  EXPECT_EQ(CountOf(0x47), 1u + kSelErasePollLimit);
}

TEST_F(SelCommandsTest, EntryWalkAndRecordIdMismatch) {
  struct Case {
    const char* fault;
    uint16_t id, nextIn;
    ErrorCode result;
    size_t requests;
    uint8_t recordInAnswer;
  } cases[] = {
      {"", 0, 0, kOk, 1, 1},                               // first record, unchecked
      {"", 5, 5, kOk, 1, 5},                               // the last one
      {"fault entry-mismatch 0002 2\n", 2, 2, kOk, 3, 2},  // asked again until it fits
      {"fault entry-mismatch 0002 2\n", 2, 0, kOk, 1, 3},  // next id 0: taken as it is
      {"fault entry-mismatch 0002 100\n", 2, 2, kErrSelRead, kSelEntryRetryLimit, 3},
  };
  for (const Case& c : cases) {
    BmcReset();
    Start(Records(5) + c.fault);
    IpmiResponse r{};
    uint16_t next = c.nextIn;
    EXPECT_EQ(SelReadEntry(r, c.id, &next), c.result) << c.fault << c.id;
    EXPECT_EQ(CountOf(0x43), c.requests) << c.fault << c.id;
    EXPECT_EQ(r.data[2], c.recordInAnswer) << c.fault << c.id;
    if (c.result == kOk) {
      const uint16_t expectedNext = c.recordInAnswer == 5 ? 0xFFFF : c.recordInAnswer + 1;
      EXPECT_EQ(next, expectedNext);
    }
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
    ASSERT_EQ(IpmiTransact(add, r), kOk);
    ASSERT_EQ(r.completionCode, 0);
  }
  IpmiResponse r{};
  uint16_t id = 0, next = 0;
  int seen = 0;
  do {
    ASSERT_EQ(SelReadEntry(r, id, &next), kOk);
    EXPECT_EQ(r.data[17], seen);
    ++seen;
    id = next;
  } while (next != 0xFFFF);
  EXPECT_EQ(seen, 3);
}

}  // namespace
