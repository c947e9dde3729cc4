/*
 * Checks how ConfigRead turns sel.ini and the environment into an AppConfig, and how LanguageGet
 * splits LANGUAGE. The fixture makes a scratch directory the current one and saves the variables
 * the tests touch. A test that needs other variables sets them before it calls Read, which puts
 * sel.ini in place and runs ConfigRead on a struct filled with junk. The environment and the
 * current directory belong to the whole process, so these tests cannot run side by side in
 * threads.
 */
#include "res/config.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "res/ini.h"
#include "support/scratch_dir.h"

namespace {

// Used when the file gives no widths or a set that is refused: 4 + 19 + 50 + 146 + 27 = 246.
const std::vector<int32_t> kDefaultWidths = {4, 19, 50, 146, 27};

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An unset variable gets no entry in saved, while an empty one gets an empty entry, so
    // TearDown can put back either state exactly.
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      if (value) saved[name] = value;
    }
    ::unsetenv("LANGUAGE");
    // No user's own sel.ini may take part.
    ::setenv("XDG_CONFIG_HOME", dir.File("no-config").c_str(), 1);
    // Read and the tests name sel.ini without a directory, so this must succeed first; otherwise
    // they would write and delete a sel.ini wherever the test program was started.
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  }
  void TearDown() override {
    for (const char* name : kVariables) {
      if (saved.count(name))
        ::setenv(name, saved[name].c_str(), 1);
      else
        ::unsetenv(name);
    }
  }
  static constexpr const char* kVariables[] = {"LANGUAGE", "XDG_CONFIG_HOME", "HOME"};
  static void SetLanguage(const char* value) {
    if (value)
      ::setenv("LANGUAGE", value, 1);
    else
      ::unsetenv("LANGUAGE");
  }
  // No value means no local file, which differs from an empty text. A file left by an earlier call
  // is removed first so that it cannot decide the result.
  AppConfig Read(const std::optional<std::string>& ini) {
    ::unlink("sel.ini");
    if (ini) dir.Write("sel.ini", *ini);
    AppConfig config;
    // A field that ConfigRead leaves unset keeps the bytes 0x5A and fails a comparison, where
    // zeroed memory could pass for a real 0.
    std::memset(&config, 0x5A, sizeof config);
    ConfigRead(&config);
    return config;
  }
  static std::vector<int32_t> Widths(const AppConfig& c) { return {c.columnWidth, c.columnWidth + 5}; }

  ScratchDir dir;
  // Declared after dir, so it is destroyed before it, while the scratch directory still exists.
  CurrentDirectoryGuard restoreDirectory;
  std::map<std::string, std::string> saved;
};

TEST_F(ConfigTest, DefaultsWithoutIniFile) {
  SetLanguage("de_DE");
  AppConfig c = Read(std::nullopt);
  EXPECT_STREQ(c.stringFile, "zavavad.str");
  EXPECT_STREQ(c.helpFile, "zavavad.hlp");
  EXPECT_EQ(std::u16string(c.helpFileW), u"zavavad.hlp");
  EXPECT_EQ(std::u16string(c.splashFileW), u"zavavad.sph");
  EXPECT_EQ(Widths(c), kDefaultWidths);
  EXPECT_EQ(c.columnWidthSum, 246);
  EXPECT_EQ(c.lineWidth, 150);
  EXPECT_EQ(c.textMode, 1);
  EXPECT_EQ(c.highResolution, 0);
  EXPECT_EQ(c.infoWindowVisible, 1);
}

TEST_F(ConfigTest, LanguageSplit) {
  // Each part has 300 characters and the buffers hold 256, so each result is cut to 255 and its
  // terminator.
  const std::string longPart(300, 'l');
  const std::string longValue = longPart + "_" + longPart;
  // The value counts up to its first colon and splits at the last underscore: a_b_c gives a_b and
  // c, de_DE:de:en gives de and DE. Unset and empty both mean en and US, but in any other value a
  // missing part stays empty.
  struct Case {
    const char* value;  // null: unset
    std::string language;
    std::string country;
  } cases[] = {
      {nullptr, "en", "US"},          {"", "en", "US"},         {"de_DE", "de", "DE"},
      {"a_b_c", "a_b", "c"},          {"de", "de", ""},         {"de_DE:de:en", "de", "DE"},
      {"_X", "", "X"},                {longValue.c_str(), std::string(255, 'l'), std::string(255, 'l')},
  };
  for (const Case& c : cases) {
    SetLanguage(c.value);
    char language[256], country[256];
    LanguageGet(language, country);
    EXPECT_EQ(language, c.language) << (c.value ? c.value : "unset");
    EXPECT_EQ(country, c.country) << (c.value ? c.value : "unset");
  }
}

// Keys join both parts with a dot even when the country is empty, so fr looks for STR.fr. with its
// final dot. A language without a key, such as it_IT, gets the default name.
TEST_F(ConfigTest, FileKeysFollowLanguage) {
  const std::string ini =
      "[String Files]\nSTR.en.US = en.str\nSTR.de.DE = de.str\nSTR.a_b.c = abc.str\nSTR.fr. = fr.str\n"
      "[Help Files]\nHLP.de.DE = hilfe\xe9.hlp\n"
      "[Splash Screen Files]\nSPH.de.DE = a.sph\n";
  struct Case {
    const char* language;
    const char* stringFile;
  } cases[] = {{nullptr, "en.str"}, {"de_DE", "de.str"}, {"a_b_c", "abc.str"}, {"fr", "fr.str"},
               {"it_IT", "zavavad.str"}};
  for (const Case& c : cases) {
    SetLanguage(c.language);
    EXPECT_STREQ(Read(ini).stringFile, c.stringFile) << (c.language ? c.language : "unset");
  }
  SetLanguage("de_DE");
  AppConfig c = Read(ini);
  EXPECT_STREQ(c.helpFile, "hilfe\xe9.hlp");
  EXPECT_EQ(std::u16string(c.helpFileW), u"hilfe\u00e9.hlp");
  EXPECT_EQ(std::u16string(c.splashFileW), u"a.sph") << "a shorter name replaces the default whole";
  EXPECT_EQ(IniCacheInstance().cachedFile, "") << "the cache is freed after reading";
}

TEST_F(ConfigTest, FileKeyValues) {
  // "STR.en.US=" and the longest value fill one read of 255 characters.
  const std::string longName(245, 'n');
  // *INVALID* counts as no value and gives the default, whereas an empty value is kept as an empty
  // name.
  struct Case {
    std::string value;
    std::string expected;
  } cases[] = {
      {"*INVALID*", "zavavad.str"},
      {"", ""},
      {longName, longName},
      {"/abs/path/x.str", "/abs/path/x.str"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::string(Read("[String Files]\nSTR.en.US=" + c.value + "\n").stringFile), c.expected);
}

TEST_F(ConfigTest, StateFlags) {
  // A value that is not recognised leaves the default, so hex gives textMode 1 just as no line
  // does. Key names do ignore case: MODE=Hex gives 0.
  struct Case {
    std::string lines;
    uint8_t textMode, highResolution, infoWindowVisible;
  } cases[] = {
      {"", 1, 0, 1},
      {"Mode=Hex\nResolution=High\nInfoWindow=Invisible\n", 0, 1, 0},
      {"Mode=Text\nResolution=Low\nInfoWindow=Visible\n", 1, 0, 1},
      // Values are compared exactly.
      {"Mode=hex\nResolution=high\nInfoWindow=invisible\n", 1, 0, 1},
      {"Mode=text\nResolution=HIGH\nInfoWindow=\n", 1, 0, 1},
      {"MODE=Hex\n", 0, 0, 1},
  };
  for (const Case& c : cases) {
    AppConfig config = Read("[Kestrix State]\n" + c.lines);
    EXPECT_EQ(config.textMode, c.textMode) << c.lines;
    EXPECT_EQ(config.highResolution, c.highResolution) << c.lines;
    EXPECT_EQ(config.infoWindowVisible, c.infoWindowVisible) << c.lines;
  }
  EXPECT_EQ(Read("[Kestrix State]\nMode=Hex\nbroken line\n").textMode, 1) << "an unreadable file gives defaults";
}

TEST_F(ConfigTest, ColumnWidths) {
  // A width that is zero, negative or not a number falls back alone; the wcol1=2 beside it stays.
  // Too large a sum drops the whole set: 8 + 19 + 50 + 146 + 27 = 250 is kept, 10 + 18 + 50 + 146
  // + 27 = 251 is not. Two widths of 2147483647 would wrap to -2 in 32 bits and the sum to 221,
  // which would look valid.
  struct Case {
    std::string lines;
    std::vector<int32_t> widths;
    int32_t sum;
  } cases[] = {
      {"", kDefaultWidths, 246},
      {"wcol1=2\nwcol3=0\n", {2, 19, 50, 146, 27}, 244},
      {"wcol1=2\nwcol3=-5\n", {2, 19, 50, 146, 27}, 244},
      {"wcol1=2\nwcol2=abc\n", {2, 19, 50, 146, 27}, 244},
      {"wcol1=100\n", kDefaultWidths, 246},
      {"wcol1=8\n", {8, 19, 50, 146, 27}, 250},
      {"wcol1=10\nwcol2=18\n", kDefaultWidths, 246},
      {"wcol1=200\nwcol2=1\nwcol3=1\nwcol4=1\nwcol5=1\n", {200, 1, 1, 1, 1}, 204},
      // Sums beyond 32 bits must not wrap back under the limit.
      {"wcol1=2147483647\nwcol2=2147483647\n", kDefaultWidths, 246},
      {"wcol5=99999999999\n", kDefaultWidths, 246},
  };
  for (const Case& c : cases) {
    AppConfig config = Read("[MAINWIN:TABLE]\n" + c.lines);
    EXPECT_EQ(Widths(config), c.widths) << c.lines;
    EXPECT_EQ(config.columnWidthSum, c.sum) << c.lines;
    EXPECT_EQ(config.lineWidth, 150);
  }
  EXPECT_EQ(Read("[mainwin:table]\nWCOL1=8\n").columnWidth[0], 8) << "names match in any case";
}

// ./sel.ini first; else the user's under XDG_CONFIG_HOME, or under
// $HOME/.config when that is unset, empty or not absolute; never created.
TEST_F(ConfigTest, WhichIniFileIsRead) {
  const std::string xdg = dir.File("xdg");
  const std::string home = dir.File("home");
  for (const std::string& d : {xdg + "/kestrix", home + "/.config/kestrix"})
    std::filesystem::create_directories(d);
  dir.Write("xdg/kestrix/sel.ini", "[Kestrix State]\nMode = Hex\n");
  dir.Write("home/.config/kestrix/sel.ini", "[Kestrix State]\nResolution = High\n");
  // Each file changes a different flag, so the flags show which one was read. The relative values
  // xdg and home would lead to real files from the current directory, so those cases fail if a
  // relative path is followed. An absolute XDG_CONFIG_HOME without the file ends the search,
  // although HOME has one.
  struct Case {
    const char* what;
    bool local;        // ./sel.ini (InfoWindow = Invisible)
    const char* xdg;   // XDG_CONFIG_HOME, null: unset
    const char* home;  // HOME, null: unset
    std::string read;  // the file read, empty: none
  } cases[] = {
      {"local file wins", true, xdg.c_str(), home.c_str(), "sel.ini"},
      {"XDG_CONFIG_HOME", false, xdg.c_str(), home.c_str(), xdg + "/kestrix/sel.ini"},
      {"XDG_CONFIG_HOME unset", false, nullptr, home.c_str(), home + "/.config/kestrix/sel.ini"},
      {"XDG_CONFIG_HOME empty", false, "", home.c_str(), home + "/.config/kestrix/sel.ini"},
      {"XDG_CONFIG_HOME relative", false, "xdg", home.c_str(), home + "/.config/kestrix/sel.ini"},
      {"XDG_CONFIG_HOME without the file", false, home.c_str(), home.c_str(), ""},
      {"neither variable", false, nullptr, nullptr, ""},
      {"HOME relative", false, nullptr, "home", ""},
  };
  for (const Case& c : cases) {
    c.xdg ? ::setenv("XDG_CONFIG_HOME", c.xdg, 1) : ::unsetenv("XDG_CONFIG_HOME");
    c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
    AppConfig config = Read(c.local ? std::optional<std::string>("[Kestrix State]\nInfoWindow = Invisible\n")
                                    : std::nullopt);
    EXPECT_EQ(std::string(config.iniFile), c.read) << c.what;
    EXPECT_EQ(config.iniReadCleanly, c.read.empty() ? 0 : 1) << c.what;
    EXPECT_EQ(config.infoWindowVisible, c.local ? 0 : 1) << c.what;
    EXPECT_EQ(config.textMode, c.read == xdg + "/kestrix/sel.ini" ? 0 : 1) << c.what;
    EXPECT_EQ(config.highResolution, c.read == home + "/.config/kestrix/sel.ini" ? 1 : 0) << c.what;
  }
  ::unlink("sel.ini");
  EXPECT_FALSE(std::filesystem::exists(home + "/kestrix")) << "nothing is created";
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"home", "xdg"})) << "nothing is created";
}

// The installed sample reads cleanly with every default, and keeps its
// comments when the viewer writes its state back.
TEST_F(ConfigTest, SampleIniFile) {
  std::ifstream in(KESTRIX_SOURCE_DIR "/resources/sel.ini.sample", std::ios::binary);
  std::ostringstream sample;
  sample << in.rdbuf();
  // A sample that cannot be opened leaves this text empty, and the checks below would then say
  // nothing about it.
  ASSERT_FALSE(sample.str().empty());
  AppConfig c = Read(sample.str());
  EXPECT_EQ(c.iniReadCleanly, 1);
  EXPECT_STREQ(c.stringFile, "zavavad.str");
  EXPECT_EQ(Widths(c), kDefaultWidths);
  EXPECT_EQ(c.textMode, 1);

  ASSERT_EQ(IniWriteString("sel.ini", "Kestrix State", "Mode", "Hex"), 0);
  // ConfigRead is called directly because Read would delete the sel.ini that was just changed.
  AppConfig after;
  ConfigRead(&after);
  EXPECT_EQ(after.textMode, 0);
  EXPECT_EQ(after.iniReadCleanly, 1);
  const std::string written = dir.Read("sel.ini");
  EXPECT_NE(written.find("\n; Mode: Text (the decoded columns) or Hex"), std::string::npos) << written;
}

}  // namespace
