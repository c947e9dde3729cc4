/*
 * Runs ParseCommandLine over a table of argument lists and checks the result code and, where
 * parsing succeeds, the interval and the two paths it stored. The rows cover the limits of the
 * interval, missing values, options that cannot go with /watch and options that need it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

struct Case {
  std::vector<std::string> args;
  // 0 when the line is accepted; every rejected row here expects -26.
  ErrorCode result;
  // Stays 0 when no /interval is given. The accepted range is 5 to 86400 seconds, so 4 and 86401
  // are both refused.
  uint32_t interval;
  const char* archive;
  const char* metrics;
};

TEST(WatchCommandLine, OptionsAndTheirValues) {
  const Case cases[] = {
      {{"/watch"}, 0, 0, "", ""},
      {{"-WATCH", "/Interval", "5"}, 0, 5, "", ""},
      {{"/watch", "/interval", "86400"}, 0, 86400, "", ""},
      {{"/interval", "30", "/watch", "/all"}, 0, 30, "", ""},
      {{"/watch", "/json", "-"}, 0, 0, "", ""},
      {{"/watch", "/json", "/var/log/sel.jsonl", "/archive", "/srv", "/metrics", "/run/m.prom"}, 0, 0, "/srv",
       "/run/m.prom"},
      {{"/watch", "/archive", "/watch"}, 0, 0, "/watch", ""},  // a value, whatever it looks like
      {{"/watch", "/interval", "4"}, -26, 0, "", ""},
      {{"/watch", "/interval", "86401"}, -26, 0, "", ""},
      {{"/watch", "/interval", "099999"}, -26, 0, "", ""},
      {{"/watch", "/interval", "-5"}, -26, 0, "", ""},
      {{"/watch", "/interval", ""}, -26, 0, "", ""},
      {{"/watch", "/interval"}, -26, 0, "", ""},
      {{"/watch", "/archive"}, -26, 0, "", ""},
      {{"/watch", "/metrics", "-"}, -26, 0, "", ""},
      {{"/watch", "/json"}, -26, 0, "", ""},
      {{"/watch", "out.jsonl"}, -26, 0, "", ""},
      {{"/watch", "/save", "x.txt"}, -26, 0, "", ""},
      {{"/watch", "/clear"}, -26, 0, "", ""},
      {{"/watch", "/hex", "/json", "-"}, -26, 0, "", ""},
      {{"/watch", "/y"}, -26, 0, "", ""},
      {{"/all"}, -26, 0, "", ""},
      {{"/save", "x.txt", "/interval", "10"}, -26, 10, "", ""},
      {{"/clear", "/metrics", "m"}, -26, 0, "", "m"},
      {{"/watch", "/h"}, 0, 0, "", ""},  // the usage text wins
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv;
    // The list starts with the first option, not a program name, and its pointers borrow from
    // c.args.
    for (const std::string& a : c.args) argv.push_back(a.c_str());
    CommandLineOptions o{};
    const ErrorCode r = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), &o);
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    EXPECT_EQ(r, c.result) << line;
    // The stored values count only after a successful parse, so rejected rows are compared by
    // result code alone.
    if (r != 0) continue;
    EXPECT_EQ(o.intervalSeconds, c.interval) << line;
    EXPECT_STREQ(o.archiveDir, c.archive) << line;
    EXPECT_STREQ(o.metricsFile, c.metrics) << line;
  }
}

}  // namespace
