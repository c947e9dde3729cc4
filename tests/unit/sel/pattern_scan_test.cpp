#include "sel/pattern_scan.h"

#include <gtest/gtest.h>

namespace {

TEST(PatternScanTest, MatchesAsAScanWould) {
  const struct {
    const char* input;
    const char* pattern;
    int result;
    int64_t value;  // the first integer, when one was read
  } cases[] = {
      {"Number of Entries: 408\r\n", "Number of Entries: %d", 1, 408},
      {"Number of Entries:408", "Number of Entries: %d", 1, 408},  // blanks match none too
      {"Number of Entries: x", "Number of Entries: %d", 0, -1},
      {"Number of Entr", "Number of Entries: %d", -1, -1},  // input ends first
      {"", "%d", -1, -1},
      {"Entries: -3", "Entries: %d", 1, -3},
      {"Entries: 1F", "Entries: %x", 1, 0x1F},
      {"Entries: 0x1F", "Entries: %i", 1, 0x1F},
      {"Entries: 017", "Entries: %i", 1, 15},
      {"Entries: 12345", "Entries: %3d", 1, 123},
      {"Entries: 7", "Entries: %ld", 1, 7},
      {"Last Add Time: 01/05/2024 03:26:54", "Last Add Time: %s", 1, -1},
      {"Last Add Time: Unspecified", "Last Add Time: %ls", 1, -1},
      {"Free Space: 8192 bytes", "Free Space: %d bytes", 1, 8192},
      {"Free Space: 8192 bits", "Free Space: %d bytes", 1, 8192},  // the count is what matters
      {"100% done 5", "100%% done %d", 1, 5},
      {"a 1 2", "a %d %d", 2, 1},
      {"a 1 2", "a %*d %d", 1, 2},
      {"abc 5", "%c%c%c %d", 4, 5},
      {"x 5", "x %n%d", 0, -1},  // conversions it does not know end the scan
      {"x 5", "x %p", 0, -1},
      {"x 5", "x %", 0, -1},
      // Widths: up to the longest line a scan sees, past it a mismatch
      // (however many digits it has).
      {"Entries: 12", "Entries: %256d", 1, 12},
      {"Entries: 12", "Entries: %257d", 0, -1},
      {"Entries: 12", "Entries: %99999999999999999999d", 0, -1},
      {"a 1 2", "a %d %4294967297d", 1, 1},
      {"abc", "%2147483648c", 0, -1},
      {"Time: x", "Time: %00000000000000000007s", 1, -1},
  };
  for (const auto& c : cases) {
    int64_t value = -1;
    EXPECT_EQ(PatternScan(c.input, c.pattern, &value), c.result) << c.input << " / " << c.pattern;
    EXPECT_EQ(value, c.value) << c.input << " / " << c.pattern;
  }
}

}  // namespace
