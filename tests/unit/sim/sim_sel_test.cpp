// The simulated BMC's SEL at the frame level: Get SEL Entry finds records by
// id wherever they lie in the chain, Add SEL Entry numbers new ones, Clear
// SEL forgets them all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ipmi/ipmi_codes.h"
#include "platform/clock.h"
#include "sim/machine_file.h"
#include "sim/sim_bmc.h"

namespace {

// Start has to run first in each test, because bmc_ is null until then. The helpers below turn raw
// request and answer bytes into plain numbers that a test can compare.
class SimSelTest : public ::testing::Test {
 protected:
  void Start(const std::string& text) {
    std::string error;
    ASSERT_TRUE(MachineParse(text, "m", &spec_, &error)) << error;
    bmc_ = std::make_unique<SimBmc>(spec_, clock_);
  }
  // The first byte carries the network function in its upper six bits and LUN 0 below. The answer
  // repeats that header and the command, so its completion code is at index 2.
  SimFrame Storage(uint8_t cmd, std::vector<uint8_t> data) {
    std::vector<uint8_t> frame{static_cast<uint8_t>(kNetFnStorage << 2), cmd};
    frame.insert(frame.end(), data.begin(), data.end());
    return bmc_->Handle(frame.data(), frame.size());
  }
  // {completion code, next id, record id, record byte 15}, or {cc} alone.
  std::vector<int> Entry(uint16_t id) {
    // Reservation 0, the record id with its low byte first, offset 0, and FFh to ask for the whole
    // record.
    const SimFrame f = Storage(kCmdGetSelEntry, {0, 0, static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), 0, 0xFF});
    // A full answer has 3 header bytes, 2 for the next id and 16 of record. Anything shorter is
    // reduced to its completion code, or to -1 without one.
    if (f.size() < 3 + 18) return {f.size() > 2 ? f[2] : -1};
    return {f[2], f[3] | f[4] << 8, f[5] | f[6] << 8, f[20]};
  }
  int Add(uint8_t last) {
    const SimFrame f = Storage(kCmdAddSelEntry, {0, 0, 0x02, 0, 0, 0, 0, 0x20, 0, 0x04, 0x01, 0x30, 0x01, 0x59, 0x5A, last});
    return f.size() == 5 && f[2] == 0 ? f[3] | f[4] << 8 : -1;
  }
  void Clear() {
    // A clear request must quote a current reservation, so one is taken just before it.
    const SimFrame reserved = Storage(kCmdReserveSel, {});
    ASSERT_EQ(reserved.size(), 5u);
    const SimFrame f = Storage(kCmdClearSel, {reserved[3], reserved[4], 'C', 'L', 'R', 0xAA});
    ASSERT_EQ(f.size(), 4u);
    ASSERT_EQ(f[3], 1);
  }

  MachineSpec spec_;
  VirtualClock clock_;
  std::unique_ptr<SimBmc> bmc_;
};

constexpr int kNotPresent = kCcNotPresent;

TEST_F(SimSelTest, EntriesByIdInChainOrder) {
  // The chain's order is the file's, not the ids'.
  Start("sel 05 00 02 00 00 00 00 20 00 04 01 30 01 59 5A A5\n"
        "sel 03 00 02 00 00 00 00 20 00 04 01 30 01 59 5A A3\n"
        "sel FE FF 02 00 00 00 00 20 00 04 01 30 01 59 5A FE\n");
  // Each next id is that of the following line of the file; the last record answers FFFFh.
  const struct {
    uint16_t id;
    std::vector<int> answer;
  } cases[] = {
      {0x0000, {0, 0x0003, 0x0005, 0xA5}},  // the first, whatever its id
      {0x0005, {0, 0x0003, 0x0005, 0xA5}},
      {0x0003, {0, 0xFFFE, 0x0003, 0xA3}},
      {0xFFFE, {0, 0xFFFF, 0xFFFE, 0xFE}},
      {0xFFFF, {0, 0xFFFF, 0xFFFE, 0xFE}},  // the last
      {0x0004, {kNotPresent}},
      {0x0001, {kNotPresent}},
  };
  for (const auto& c : cases) EXPECT_EQ(Entry(c.id), c.answer) << c.id;
}

TEST_F(SimSelTest, AddedRecordsAreFoundAndClearForgetsThemAll) {
  Start("sel 07 00 02 00 00 00 00 20 00 04 01 30 01 59 5A 07\n"
        "sel 02 00 02 00 00 00 00 20 00 04 01 30 01 59 5A 02\n");
  // The chain ends with record 2, but the highest id is 7, so the new one gets 8.
  EXPECT_EQ(Add(0x11), 0x0008) << "one above the highest id";
  EXPECT_EQ(Entry(0x0002), (std::vector<int>{0, 0x0008, 0x0002, 0x02}));
  EXPECT_EQ(Entry(0x0008), (std::vector<int>{0, 0xFFFF, 0x0008, 0x11}));

  Clear();
  for (int id : {0x0000, 0x0002, 0x0007, 0x0008, 0xFFFF})
    EXPECT_EQ(Entry(static_cast<uint16_t>(id)), std::vector<int>{kNotPresent}) << id;
  EXPECT_EQ(Add(0x22), 0x0001) << "numbering starts again";
  EXPECT_EQ(Add(0x33), 0x0002);
  EXPECT_EQ(Entry(0x0007), std::vector<int>{kNotPresent});
  EXPECT_EQ(Entry(0x0002), (std::vector<int>{0, 0xFFFF, 0x0002, 0x33}));
  EXPECT_EQ(Entry(0x0000), (std::vector<int>{0, 0x0002, 0x0001, 0x22}));
}

TEST_F(SimSelTest, IdsUsedUpAtTheTopTakeTheLowestFree) {
  Start("sel 01 00 02 00 00 00 00 20 00 04 01 30 01 59 5A 01\n"
        "sel FE FF 02 00 00 00 00 20 00 04 01 30 01 59 5A FE\n");
  // Nothing can follow FFFEh, and 1 is taken, so 2 is used. The record still goes to the end of
  // the chain, behind FFFEh.
  EXPECT_EQ(Add(0x02), 0x0002);
  EXPECT_EQ(Add(0x03), 0x0003);
  EXPECT_EQ(Entry(0x0003), (std::vector<int>{0, 0xFFFF, 0x0003, 0x03}));
  EXPECT_EQ(Entry(0xFFFE), (std::vector<int>{0, 0x0002, 0xFFFE, 0xFE}));
}

}  // namespace
