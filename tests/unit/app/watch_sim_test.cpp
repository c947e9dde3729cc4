// The simulated BMC's timed changes, which the /watch tests stand on.
#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "sim/machine_file.h"
#include "sim/sim_bmc.h"

namespace {

// Sixteen bytes in SEL record layout with the id, the first two bytes, left at zero. The ids that
// the second test reads therefore come from the simulator, which numbers a record as it adds it.
constexpr const char* kRecord = "00 00 02 00 00 00 00 20 00 04 01 30 01 59 5A 50";

TEST(WatchSimMachine, TimedChangesParseInTimeOrder) {
  MachineSpec spec;
  std::string error;
  // The lines stand out of time order on purpose: 500, 200, 200. The parsed list has to be sorted
  // by time while the two changes at 200 keep their order, the clear before the add.
  ASSERT_TRUE(MachineParse(std::string("sel-add-after 500 ") + kRecord + "\nsel-clear-after 200\nsel-wrap\n" +
                               "sel-add-after 200 " + kRecord + "\n",
                           "m", &spec, &error))
      << error;
  ASSERT_EQ(spec.timedChanges.size(), 3u);
  EXPECT_EQ(spec.timedChanges[0].afterMs, 200u);
  EXPECT_TRUE(spec.timedChanges[0].clear);  // same time: in file order
  EXPECT_FALSE(spec.timedChanges[1].clear);
  EXPECT_EQ(spec.timedChanges[1].record[13], 0x59);
  EXPECT_EQ(spec.timedChanges[2].afterMs, 500u);
  EXPECT_TRUE(spec.selWrap);

  const struct {
    std::string line, problem;
  } bad[] = {
      {"sel-add-after 500", "m:1: 'sel-add-after' takes milliseconds and 16 bytes"},
      {"sel-add-after 5x " + std::string(kRecord), "m:1: '5x' is not a decimal number up to 86400000"},
      {"sel-add-after 1 00 00 02", "m:1: a sel record needs exactly 16 bytes"},
      {"sel-clear-after", "m:1: 'sel-clear-after' takes 1 value"},
      {"sel-clear-after 86400001", "m:1: '86400001' is not a decimal number up to 86400000"},
      {"sel-wrap 1", "m:1: 'sel-wrap' takes 0 values"},
  };
  for (const auto& c : bad) {
    MachineSpec s;
    std::string e;
    EXPECT_FALSE(MachineParse(c.line, "m", &s, &e)) << c.line;
    EXPECT_EQ(e, c.problem) << c.line;
  }
}

// The entry count and the ids in chain order.
std::string Sel(SimBmc& bmc) {
  // The first byte holds the network function in its upper six bits, 0Ah << 2 = 28h, and 40h is
  // the command. The request has to come before the list is read, because handling it is what
  // applies the due changes. Byte 4 of the answer, after function, command, completion code and
  // version, is the low byte of the entry count.
  const uint8_t info[] = {0x0A << 2, 0x40};
  const SimFrame answer = bmc.Handle(info, sizeof info);
  std::string s = std::to_string(answer[4]) + ":";
  for (const auto& r : bmc.Sel()) s += " " + std::to_string(r[0]);
  return s;
}

TEST(WatchSimMachine, DueChangesApplyAtTheNextRequest) {
  MachineSpec spec;
  std::string error;
  ASSERT_TRUE(MachineParse(std::string("sel 05 00 02 00 00 00 00 20 00 04 01 30 01 59 5A 50\n") +
                               "sel-add-after 0 " + kRecord + "\nsel-clear-after 0\nsel-add-after 0 " + kRecord +
                               "\nsel-add-after 0 " + kRecord + "\nsel-add-after 60000 " + kRecord + "\n",
                           "m", &spec, &error))
      << error;
  VirtualClock clock;
  SimBmc bmc(spec, clock);
  EXPECT_EQ(Sel(bmc), "2: 1 2");  // added, erased, then ids from 1 again; the last one not due

  // Sixteen free bytes hold one more record beside id 1. The first add takes id 2 and fills the
  // log, and the second takes id 3 and pushes out id 1.
  ASSERT_TRUE(MachineParse(std::string("sel-free 16\nsel-wrap\nsel 01 00 02 00 00 00 00 20 00 04 01 30 01 59 5A 50\n") +
                               "sel-add-after 0 " + kRecord + "\nsel-add-after 0 " + kRecord + "\n",
                           "m", &spec, &error))
      << error;
  SimBmc wrapping(spec, clock);
  EXPECT_EQ(Sel(wrapping), "2: 2 3");  // room for two: the oldest made room
}

}  // namespace
