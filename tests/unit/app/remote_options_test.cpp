/*
 * Tests the way from a command line to the settings of a remote session, and the files that supply
 * passwords and host lists. Command lines go through the real parser, and the accepted options are
 * then turned into session parameters. The file tests write their input into a scratch directory
 * of their own, so they depend on no file of the machine. The last test covers the output file
 * names made from host names.
 */
#include "app/remote_options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/fleet.h"
#include "support/scratch_dir.h"

namespace {

struct Parsed {
  ErrorCode result;
  CommandLineOptions options;
};

// The arguments start at index 0 with no program name before them. The pointers in argv refer to
// args, which lives until the parser has returned.
Parsed Parse(std::vector<std::string> args) {
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  Parsed p{};
  p.result = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), &p.options);
  return p;
}

TEST(RemoteOptions, CommandLines) {
  struct Case {
    std::vector<std::string> args;
    ErrorCode result;
    bool batch;
  };
  // One host without a command opens the viewer, while a list of hosts needs /save with either
  // /json or a directory, marked by the slash at its end. Values are checked too: port 0, a
  // time-out of 50 and a user name of 17 bytes are refused.
  const Case cases[] = {
      {{"/host", "bmc1", "/user", "monitor", "/password-file", "/home/u/.pw"}, 0, false},  // the viewer
      {{"/host", "bmc1"}, 0, false},
      {{"/host", "bmc1", "/save", "/json", "-"}, 0, true},
      {{"/host", "bmc1:6230", "/clear"}, 0, true},
      {{"/host", "bmc1", "/priv", "admin", "/clear"}, 0, true},
      {{"/host", "bmc1", "/clear", "x"}, kErrBadCombination, true},
      {{"/host"}, kErrOptionMissingValue, true},
      {{"/host", "bmc1:0"}, kErrOptionValue, true},
      {{"/host", "bmc1:x"}, kErrOptionValue, true},
      {{"/host", "[::1]:623"}, 0, false},
      {{"/host", "fe80::1"}, 0, false},
      {{"/host", "a", "/cipher", "18x"}, kErrOptionValue, true},
      {{"/host", "a", "/priv", "root"}, kErrOptionValue, true},
      {{"/host", "a", "/timeout", "50"}, kErrOptionValue, true},
      {{"/host", "a", "/workaround", "nosuch"}, kErrOptionValue, true},
      {{"/host", "a", "/user", "seventeen-bytes-x"}, kErrOptionValue, true},
      {{"/host", "a", "/password", "secret"}, kErrPasswordOnCommandLine, true},
      {{"/host", "a", "-P", "secret"}, kErrPasswordOnCommandLine, true},
      {{"/host", "a", "/hosts", "f", "/save", "/json", "-"}, kErrBadCombination, true},
      {{"/hosts", "f", "/save", "/json", "-"}, 0, true},
      {{"/hosts", "f", "/save", "out/"}, 0, true},
      {{"/hosts", "f", "/save", "/hex", "out/"}, 0, true},
      {{"/hosts", "f", "/save", "-"}, kErrFleetNeedsSave, true},     // text forms of many hosts on one stream
      {{"/hosts", "f", "/save", "a.txt"}, kErrFleetNeedsSave, true},
      {{"/hosts", "f", "/clear"}, kErrFleetNeedsSave, true},
      {{"/hosts", "f"}, kErrFleetNeedsSave, true},
      {{"/hosts", "f", "/parallel", "0", "/save", "/json", "-"}, kErrOptionValue, true},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    const Parsed p = Parse(c.args);
    EXPECT_EQ(p.result, c.result) << line;
    // The batch flag is compared only for accepted lines, so its value in the rows with an error
    // has no effect.
    if (c.result == 0) {
      EXPECT_EQ(p.options.batch != 0, c.batch) << line;
    }
  }
}

TEST(RemoteOptions, SessionSettings) {
  Parsed p = Parse({"/host", "bmc1:6230", "/user", "op", "/clear"});
  ASSERT_EQ(p.result, 0);
  LanParams params = RemoteSessionParams(&p.options);
  // The port stays part of the host text and is not split off here.
  EXPECT_EQ(params.host, "bmc1:6230");
  EXPECT_EQ(params.user, "op");
  // Without /priv the level follows the command: clearing asks for Operator, while the save
  // further down asks only for User. An explicit /priv takes precedence, as the admin case shows.
  EXPECT_EQ(params.privilege, LanPrivilege::Operator);  // /clear
  EXPECT_EQ(params.cipherSuite, 17);
  EXPECT_EQ(params.sessionTimeoutMs, 5000u);
  EXPECT_EQ(params.retransmitMs, 500u);

  p = Parse({"/host", "b", "/cipher", "3", "/priv", "admin", "/timeout", "600", "/save", "/json", "-"});
  ASSERT_EQ(p.result, 0);
  params = RemoteSessionParams(&p.options);
  EXPECT_EQ(params.privilege, LanPrivilege::Admin);
  EXPECT_EQ(params.cipherSuite, 3);
  // A session time-out of 600 ms brings the retransmit time down from its usual 500 ms to 300, so
  // there is still room for a second try.
  EXPECT_EQ(params.retransmitMs, 300u);  // under the session time-out

  p = Parse({"/host", "b", "/save", "/json", "-"});
  EXPECT_EQ(RemoteSessionParams(&p.options).privilege, LanPrivilege::User);
}

TEST(RemotePassword, FileRules) {
  ScratchDir dir;
  const std::string good = dir.path() + "/good";
  const std::string open = dir.path() + "/open";
  // Only the first line is the password, and both the carriage return and the line feed must be
  // cut from it.
  std::ofstream(good) << "s3cret\r\nsecond line\n";
  std::ofstream(open) << "s3cret\n";
  ::chmod(good.c_str(), 0600);
  ::chmod(open.c_str(), 0640);
  std::string password;
  EXPECT_EQ(RemotePassword(good.c_str(), &password), kOk);
  EXPECT_EQ(password, "s3cret");
  // Mode 0640 lets the group read the file, and that alone gets it refused, since its content
  // would be valid.
  EXPECT_EQ(RemotePassword(open.c_str(), &password), kErrPasswordFileRefused);
  EXPECT_EQ(RemotePassword(dir.path().c_str(), &password), kErrPasswordFileRefused);  // a directory
  // A missing file has its own error code, apart from a file that exists but is refused.
  EXPECT_EQ(RemotePassword((dir.path() + "/none").c_str(), &password), kErrPasswordFileUnreadable);
  ::setenv("IPMI_PASSWORD", "fromenv", 1);
  // An empty file name counts as no file, so the environment variable is used.
  EXPECT_EQ(RemotePassword("", &password), kOk);
  EXPECT_EQ(password, "fromenv");
  ::unsetenv("IPMI_PASSWORD");
  // With neither a file nor the variable the call still succeeds. The string holds "fromenv" from
  // the step before, so this also shows that it gets emptied.
  EXPECT_EQ(RemotePassword(nullptr, &password), kOk);
  EXPECT_EQ(password, "");
}

TEST(HostsFile, LinesCommentsDuplicatesAndBadLines) {
  ScratchDir dir;
  const std::string path = dir.path() + "/hosts";
  // Holds one line for each rule of the format. Port 70000 is above the highest port, 65535, and
  // the last line has no line end, which must not lose bmc6.
  std::ofstream(path) << "# fleet\n"
                         "\n"
                         "bmc1\n"
                         "  bmc2:6230   monitor  /etc/pw   # a comment\n"
                         "BMC1\n"                    // the same host again
                         "bmc3:70000\n"              // line 6: bad port
                         "bmc4 a b c\n"              // line 7: too many fields
                         "bmc5:\n"                   // line 8: no port digits
                         "bmc6";                     // no line end at the end
  std::vector<FleetHost> hosts;
  std::vector<HostsFileProblem> problems;
  ASSERT_TRUE(ReadHostsFile(path.c_str(), &hosts, &problems));
  // The three are bmc1, bmc2 and bmc6. BMC1 is dropped because host names are compared without
  // regard to case.
  ASSERT_EQ(hosts.size(), 3u);
  EXPECT_EQ(hosts[0].host, "bmc1");
  EXPECT_EQ(hosts[1].host, "bmc2:6230");
  EXPECT_EQ(hosts[1].user, "monitor");
  EXPECT_EQ(hosts[1].passwordFile, "/etc/pw");
  // Line numbers count from 1 and include comments and blank lines, so they match what an editor
  // shows.
  EXPECT_EQ(hosts[1].line, 4);
  EXPECT_EQ(hosts[2].host, "bmc6");
  std::vector<int> lines;
  for (const HostsFileProblem& p : problems) lines.push_back(p.line);
  EXPECT_EQ(lines, (std::vector<int>{6, 7, 8}));
  EXPECT_FALSE(ReadHostsFile((dir.path() + "/none").c_str(), &hosts, &problems));
  // Linux lets a directory be opened for reading and fails only at the read, so a successful open
  // is not proof enough.
  EXPECT_FALSE(ReadHostsFile(dir.path().c_str(), &hosts, &problems));
}

TEST(HostsFile, HundredThousandLines) {
  ScratchDir dir;
  const std::string path = dir.path() + "/hosts";
  {
    // The inner block closes the stream, which writes out its buffer before the file is read back.
    std::ofstream out(path);
    // Spreads i over the last three parts of the address, so 70000 becomes 10.1.17.112. Each
    // address occurs once, and none may be dropped as a duplicate.
    for (int i = 0; i < 100000; ++i) out << "10." << (i >> 16) << '.' << (i >> 8 & 255) << '.' << (i & 255) << "\n";
  }
  std::vector<FleetHost> hosts;
  std::vector<HostsFileProblem> problems;
  ASSERT_TRUE(ReadHostsFile(path.c_str(), &hosts, &problems));
  EXPECT_EQ(hosts.size(), 100000u);
  EXPECT_TRUE(problems.empty());
}

TEST(FleetFileName, StaysInTheDirectory) {
  // Brackets, colons and slashes each become an underscore, so no host name can lead into another
  // directory. The name ".." keeps its dots but gets an underscore in front.
  const std::pair<const char*, const char*> cases[] = {
      {"bmc1", "bmc1.jsonl"},       {"10.0.0.1:6230", "10.0.0.1_6230.jsonl"},
      {"[::1]:623", "___1__623.jsonl"}, {"..", "_...jsonl"},
      {"a/../b", "a_.._b.jsonl"},
  };
  for (const auto& [host, name] : cases) EXPECT_EQ(FleetFileName(host, ".jsonl"), name) << host;
}

}  // namespace
