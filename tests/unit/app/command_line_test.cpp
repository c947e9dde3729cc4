#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Parsed {
  ErrorCode result;
  CommandLineOptions options;
};

Parsed Parse(std::vector<std::string> args) {
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  Parsed p{};
  p.result = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), &p.options);
  return p;
}

struct Case {
  std::vector<std::string> args;
  ErrorCode result;
  const char* flags;  // letters of the flags set: c clear, x hex, s save, h help, f file name, j json,
                      // y /y, v version
};

std::string Flags(const CommandLineOptions& o) {
  std::string s;
  if (o.clear) s += 'c';
  if (o.hex) s += 'x';
  if (o.save) s += 's';
  if (o.help) s += 'h';
  if (o.fileNameGiven) s += 'f';
  if (o.json) s += 'j';
  if (o.yes) s += 'y';
  if (o.version) s += 'v';
  return s;
}

TEST(ParseCommandLine, ValidAndInvalidForms) {
  const Case cases[] = {
      {{"/h"}, 0, "h"},
      {{"/?"}, 0, "h"},
      {{"-H"}, 0, "h"},
      {{"/clear", "/h"}, 0, "ch"},
      {{"/h", "a.txt", "b.txt"}, -26, "hf"},  // the second name fails at once
      {{"/h", "/save", "x.txt"}, 0, "shf"},
      {{"/CLEAR"}, 0, "c"},
      {{"-Clear"}, 0, "c"},
      {{"/clear", "log.txt"}, -26, "cf"},
      {{"/clear", "/clear"}, -26, "c"},
      {{"/save", "sel.txt"}, 0, "sf"},
      {{"sel.txt", "/save"}, 0, "sf"},
      {{"/save", "/hex", "sel.hex"}, 0, "xsf"},
      {{"-hex", "sel.hex", "-SAVE"}, 0, "xsf"},
      {{"/hex", "log.txt"}, -26, "xf"},
      {{"/save"}, -26, "s"},
      {{"/save", "a.txt", "b.txt"}, -26, "sf"},
      {{"log.txt"}, -26, "f"},
      // An absolute Linux path is a file name; a lone slash and "/he" are not.
      {{"/save", "/tmp/logs/sel.txt"}, 0, "sf"},
      {{"/save", "/sel.txt/"}, 0, "sf"},
      // JSON lines: with /save only, never with /hex; "-" is standard output.
      {{"/save", "/json", "sel.jsn"}, 0, "sfj"},
      {{"-JSON", "-", "-save"}, 0, "sfj"},
      {{"/save", "-"}, 0, "sf"},
      {{"/save", "/hex", "-"}, 0, "xsf"},
      {{"/json", "sel.jsn"}, -26, "fj"},
      {{"/save", "/json", "/hex", "sel.jsn"}, -26, "xsfj"},
      {{"/clear", "/json"}, -26, "cj"},
      {{"/save", "-", "-"}, -26, "sf"},
      // /y answers the overwrite question of a save; nothing else takes it.
      {{"/save", "/y", "sel.txt"}, 0, "sfy"},
      {{"-Y", "/hex", "sel.hex", "/save"}, 0, "xsfy"},
      {{"/save", "/json", "-y", "-"}, 0, "sfjy"},
      {{"/y"}, -26, "y"},
      {{"/clear", "/y"}, -26, "cy"},
      {{"/y", "sel.txt"}, -26, "fy"},
      {{"/h", "/y"}, 0, "hy"},
      // --version and /v win over everything else, bad arguments included.
      {{"--version"}, 0, "v"},
      {{"/V"}, 0, "v"},
      {{"-v"}, 0, "v"},
      {{"/save", "a.txt", "b.txt", "--VERSION"}, 0, "v"},
      {{"/bogus", "/v"}, 0, "v"},
      {{"/clear", "/v", "sel.txt"}, 0, "v"},
  };
  for (const Case& c : cases) {
    Parsed p = Parse(c.args);
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    EXPECT_EQ(p.result, c.result) << joined;
    EXPECT_EQ(Flags(p.options), c.flags) << joined;
    EXPECT_EQ(p.options.batch, 1) << joined;
  }
}

// /nosdr goes with every form; alone it is the viewer without the SDR.
TEST(ParseCommandLine, NoSdr) {
  const struct {
    std::vector<std::string> args;
    ErrorCode result;
    uint8_t batch;
  } cases[] = {
      {{"/nosdr"}, 0, 0},
      {{"-NOSDR", "/nosdr"}, 0, 0},
      {{"/save", "/nosdr", "sel.txt"}, 0, 1},
      {{"/nosdr", "/clear"}, 0, 1},
      {{"/nosdr", "/clear", "x"}, -26, 1},
      {{"/nosdr", "sel.txt"}, -26, 1},
      {{"/nosdrx"}, -27, 1},
  };
  for (const auto& c : cases) {
    Parsed p = Parse(c.args);
    EXPECT_EQ(p.result, c.result) << c.args[0];
    EXPECT_EQ(p.options.batch, c.batch) << c.args[0];
    if (c.result == 0) {
      EXPECT_EQ(p.options.noSdr, 1) << c.args[0];
    }
  }
  EXPECT_EQ(Parse({"/save", "sel.txt"}).options.noSdr, 0);
}

TEST(ParseCommandLine, UnknownOptionKeepsTheWholeArgument) {
  const char* const unknown[] = {"/x", "/he", "/", "--", "-savex", "-tmp/x", "/jsonl",
                                 "/yes", "--y", "/version", "--v", "-vv"};
  for (const char* arg : unknown) {
    Parsed p = Parse({"/save", arg, "never.txt"});
    EXPECT_EQ(p.result, -27) << arg;
    EXPECT_EQ(std::u16string(p.options.badOption), std::u16string(arg, arg + std::strlen(arg)))
        << arg;
    EXPECT_EQ(p.options.fileNameGiven, 0) << "parsing stops at the bad option: " << arg;
  }
}

TEST(ParseCommandLine, NoArgumentsLeavesTheOptionsAlone) {
  CommandLineOptions o{};
  o.hex = 1;
  EXPECT_EQ(ParseCommandLine(0, nullptr, &o), 0);
  EXPECT_EQ(o.batch, 0);
  EXPECT_EQ(o.hex, 1);
}

TEST(ParseCommandLine, FileNameForms) {
  std::string longName(300, 'a');
  Parsed p = Parse({"/save", longName});
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(std::string(p.options.fileName8), longName);
  EXPECT_EQ(std::u16string(p.options.fileName).size(), 255u);  // display form is cut

  // A name longer than any Linux path is kept out, never cut to another
  // name; the save then says which limit it breaks.
  Parsed tooLong = Parse({"/save", std::string(kFileName8Size, 'b')});
  EXPECT_EQ(tooLong.result, 0);
  EXPECT_EQ(tooLong.options.fileNameTooLong, 1);
  EXPECT_EQ(std::string(tooLong.options.fileName8), "");
  Parsed longest = Parse({"/save", std::string(kFileName8Size - 1, 'b')});
  EXPECT_EQ(longest.options.fileNameTooLong, 0);
  EXPECT_EQ(std::string(longest.options.fileName8).size(), size_t{kFileName8Size - 1});

  // The name for messages is its characters: é as the code page's 82h.
  Parsed high = Parse({"/save", "caf\xc3\xa9.txt"});
  EXPECT_EQ(std::u16string(high.options.fileName), u"caf\u0082.txt");
  EXPECT_EQ(std::string(high.options.fileName8), "caf\xc3\xa9.txt");
}

TEST(ParseCommandLine, StandardOutputName) {
  const char* const names[] = {"kestrix", "/save", "/json", "-"};
  EXPECT_TRUE(CommandLineNamesStandardOutput(3, names + 1));
  EXPECT_FALSE(CommandLineNamesStandardOutput(2, names + 1));
  EXPECT_FALSE(IsStandardOutputName("--"));
  EXPECT_FALSE(IsStandardOutputName("./-"));
  EXPECT_TRUE(IsStandardOutputName("-"));
}

}  // namespace
