#include "ipmi/sdr_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_interface.h"
#include "sim_fixture.h"

namespace {

// A compact record (35 bytes) and a full record with a 16-character name (64
// bytes: more than one KCS answer holds with its next id).
const char* const kCompact =
    "sdr 01 00 51 02 1E 20 00 70 0A 01 63 40 08 6F FF 7F FF 7F FF 7F C0 00 00 02 81 00 00 00 00 00 00 C3 50 53 55";
const char* const kFull =
    "sdr 02 00 51 01 3B 20 00 30 03 01 7F 68 01 01 95 7A 95 7A 3F 3F 00 01 00 00 01 00 00 00 00 00 07 00 00 00 FF 00 "
    "5F 55 50 00 00 00 02 02 00 00 00 D0 43 50 55 31 20 54 65 6D 70 65 72 61 74 75 72 65";

std::vector<uint8_t> Bytes(const std::string& line) {
  std::vector<uint8_t> out;
  for (size_t i = 4; i + 1 < line.size(); i += 3) out.push_back(static_cast<uint8_t>(std::stoi(line.substr(i, 2), nullptr, 16)));
  return out;
}

class SdrCommandsTest : public SimTest {
 protected:
  void Start(const std::string& text) {
    Load(text);
    ASSERT_EQ(Select(), TransportResult::Ok);
  }
  // Get SDR requests as (offset, count).
  std::vector<std::pair<int, int>> Reads() {
    std::vector<std::pair<int, int>> reads;
    for (const SimFrame& f : machine->bmc().Requests())
      if (f.size() == 8 && f[1] == kCmdGetSdr) reads.emplace_back(f[6], f[7]);
    return reads;
  }
};

TEST_F(SdrCommandsTest, ReadsWholeRecordsAndFallsBackToPieces) {
  const std::string two = std::string(kCompact) + "\n" + kFull + "\n";
  struct Case {
    const char* what;
    std::string machine;
    std::vector<std::pair<int, int>> reads;
  } cases[] = {
      // The compact record fits one answer; the full one overflows the KCS
      // buffer and is read in pieces after its header.
      {"kcs", two, {{0, 0xFF}, {0, 0xFF}, {0, 5}, {5, 16}, {21, 16}, {37, 16}, {53, 11}}},
      // CAh on the first whole read: every record in pieces from then on.
      {"max read", two + "sdr-max-read 16\n",
       {{0, 0xFF}, {0, 5}, {5, 16}, {21, 14}, {0, 5}, {5, 16}, {21, 16}, {37, 16}, {53, 11}}},
      // An SSIF answer is cut at 32 bytes: that is a record too big as well.
      {"ssif", "interface ssif\n" + two, {{0, 0xFF}, {0, 5}, {5, 16}, {21, 14}, {0, 5}, {5, 16}, {21, 16}, {37, 16}, {53, 11}}},
  };
  for (const Case& c : cases) {
    Start(c.machine);
    std::vector<SdrBytes> records;
    SdrFailure failure;
    ASSERT_TRUE(SdrReadAll(bmc, &records, &failure)) << c.what;
    ASSERT_EQ(records.size(), 2u) << c.what;
    EXPECT_EQ(records[0], Bytes(kCompact)) << c.what;
    EXPECT_EQ(records[1], Bytes(kFull)) << c.what;
    EXPECT_EQ(Reads(), c.reads) << c.what;
  }
}

TEST_F(SdrCommandsTest, LostReservationRestartsTheRecord) {
  // The reservation is cancelled after the third Get SDR: the piece at 21
  // answers C5h, a new reservation is taken and the record read again.
  Start(std::string(kFull) + "\nfault sdr-reservation-lost 3\n");
  std::vector<SdrBytes> records;
  SdrFailure failure;
  ASSERT_TRUE(SdrReadAll(bmc, &records, &failure));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], Bytes(kFull));
  size_t reserves = 0;
  for (const SimFrame& f : machine->bmc().Requests()) reserves += f.size() >= 2 && f[1] == kCmdReserveSdrRepository;
  EXPECT_EQ(reserves, 2u);
}

TEST_F(SdrCommandsTest, FailuresSayWhichCommandAndWhy) {
  struct Case {
    std::string machine;
    SdrStatus status;
    uint8_t cmd;
    uint8_t cc;
  } cases[] = {
      {"", SdrStatus::Empty, kCmdGetSdr, kCcNotPresent},
      {std::string(kCompact) + "\nfault cc 22 D5\n", SdrStatus::Refused, kCmdReserveSdrRepository, 0xD5},
      {std::string(kCompact) + "\nfault cc 23 C0\n", SdrStatus::Refused, kCmdGetSdr, 0xC0},
      {std::string(kCompact) + "\nfault short 23\n", SdrStatus::BadAnswer, kCmdGetSdr, 0},
      {std::string(kCompact) + "\nfault short 22\n", SdrStatus::BadAnswer, kCmdReserveSdrRepository, 0},
      {std::string(kCompact) + "\nfault wrong-cmd 23 43\n", SdrStatus::Failed, kCmdGetSdr, 0},
  };
  for (const Case& c : cases) {
    Start(c.machine);
    std::vector<SdrBytes> records;
    SdrFailure failure;
    EXPECT_FALSE(SdrReadAll(bmc, &records, &failure)) << c.machine;
    EXPECT_EQ(failure.status, c.status) << c.machine;
    EXPECT_EQ(failure.cmd, c.cmd) << c.machine;
    EXPECT_EQ(failure.completionCode, c.cc) << c.machine;
    EXPECT_TRUE(records.empty());
  }
  for (const char* fault : {"fault cc 20 C1\n", "fault short 20\n", "interface none\n"}) {
    Load(std::string(kCompact) + "\n" + fault);
    Select();
    SdrRepositoryInfo info;
    SdrFailure failure;
    EXPECT_FALSE(SdrReadRepositoryInfo(bmc, &info, &failure)) << fault;
    EXPECT_EQ(failure.cmd, kCmdGetSdrRepositoryInfo) << fault;
  }
}

// Asked before every record: a stop ends the read with no further Get SDR.
TEST_F(SdrCommandsTest, StopEndsTheRead) {
  for (int after : {0, 1}) {
    Start(std::string(kCompact) + "\n" + kFull + "\n");
    int asked = 0;
    std::vector<SdrBytes> records;
    SdrFailure failure;
    EXPECT_FALSE(SdrReadAll(bmc, &records, &failure, nullptr, [&] { return asked++ >= after; }));
    EXPECT_EQ(failure.status, SdrStatus::Stopped);
    EXPECT_EQ(Reads().size(), after == 0 ? 0u : 1u) << after;
    EXPECT_TRUE(records.empty());
  }
}

TEST_F(SdrCommandsTest, RepositoryInfoAndIdentity) {
  Start(std::string(kCompact) + "\n" + kFull + "\nsdr-add-time 6596F100\nsdr-erase-time 6596F000\n");
  SdrRepositoryInfo info;
  SdrFailure failure;
  ASSERT_TRUE(SdrReadRepositoryInfo(bmc, &info, &failure));
  EXPECT_EQ(info.version, 0x51);
  EXPECT_EQ(info.recordCount, 2);
  EXPECT_EQ(info.lastAddTime, 0x6596F100u);
  EXPECT_EQ(info.lastEraseTime, 0x6596F000u);
  BmcIdentity id;
  ASSERT_TRUE(BmcReadIdentity(bmc, &id, &failure));
  EXPECT_EQ(id.deviceId, 0x20);
  EXPECT_EQ(id.manufacturer, 0x157u);
  EXPECT_EQ(id.product, 1);
  EXPECT_FALSE(id.hasGuid);  // the simulated BMC has no Get Device GUID
}

// Without a reservation command the reads go on with reservation 0; a BMC
// that keeps cancelling the reservation is given up after the bound.
TEST(SdrCommandsFake, ReservationEdges) {
  auto fake = std::make_unique<FakeInterface>();
  FakeInterface* f = fake.get();
  Bmc bmc(std::move(fake));
  f->replies.push_back(FakeInterface::Answer(kCmdReserveSdrRepository, kCcInvalidCommand));
  f->replies.push_back(FakeInterface::Answer(kCmdGetSdr, 0, {0xFF, 0xFF, 0x01, 0x00, 0x51, 0x03, 0x00}));
  std::vector<SdrBytes> records;
  SdrFailure failure;
  ASSERT_TRUE(SdrReadAll(bmc, &records, &failure));
  EXPECT_EQ(f->requests[1].data[0], 0);
  EXPECT_EQ(f->requests[1].data[1], 0);

  f->requests.clear();
  f->replies.push_back(FakeInterface::Answer(kCmdReserveSdrRepository, 0, {0x01, 0x00}));
  for (int i = 0; i < 20; ++i) {
    f->replies.push_back(FakeInterface::Answer(kCmdGetSdr, kCcReservationInvalid));
    f->replies.push_back(FakeInterface::Answer(kCmdReserveSdrRepository, 0, {0x02, 0x00}));
  }
  EXPECT_FALSE(SdrReadAll(bmc, &records, &failure));
  EXPECT_EQ(failure.status, SdrStatus::Changing);
  EXPECT_EQ(f->requests.size(), 2u + 2u * kSdrRestartLimit);
}

// A chain whose next id leads back to a record already read ends there.
TEST(SdrCommandsFake, ChainInACircleEnds) {
  auto fake = std::make_unique<FakeInterface>();
  FakeInterface* f = fake.get();
  Bmc bmc(std::move(fake));
  f->replies.push_back(FakeInterface::Answer(kCmdReserveSdrRepository, 0, {0x01, 0x00}));
  f->replies.push_back(FakeInterface::Answer(kCmdGetSdr, 0, {0x05, 0x00, 0x00, 0x00, 0x51, 0x03, 0x00}));
  f->replies.push_back(FakeInterface::Answer(kCmdGetSdr, 0, {0x00, 0x00, 0x05, 0x00, 0x51, 0x03, 0x00}));
  std::vector<SdrBytes> records;
  SdrFailure failure;
  ASSERT_TRUE(SdrReadAll(bmc, &records, &failure));
  EXPECT_EQ(records.size(), 2u);
  EXPECT_EQ(f->requests.size(), 3u);
}

// An answer longer than its header says is refused, not cut to fit.
TEST(SdrCommandsFake, AnswerLongerThanItsRecord) {
  auto fake = std::make_unique<FakeInterface>();
  FakeInterface* f = fake.get();
  Bmc bmc(std::move(fake));
  SdrReadState state;
  f->replies.push_back(FakeInterface::Answer(kCmdGetSdr, 0, {0xFF, 0xFF, 0x01, 0x00, 0x51, 0x03, 0x01, 0xAA, 0xBB}));
  uint16_t next = 0;
  SdrBytes record;
  SdrFailure failure;
  EXPECT_FALSE(SdrReadRecord(bmc, state, 1, &next, &record, &failure));
  EXPECT_EQ(failure.status, SdrStatus::BadAnswer);
  EXPECT_EQ(failure.length, 9u);
}

}  // namespace
