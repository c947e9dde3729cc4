#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "res/string_source.h"
#include "res/string_table.h"
#include "support/scratch_dir.h"

namespace {

uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16)) |
         (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Reads string n of an image by its tables (the image is checked elsewhere).
std::u16string Text(const std::vector<uint8_t>& b, uint32_t n) {
  uint32_t count = Get32(b, 0);
  uint32_t offset = Get32(b, 4 + 4 * n);
  uint32_t length = Get32(b, 4 + 4 * count + 4 * n);
  std::u16string s;
  for (uint32_t i = 0; i + 1 < length; ++i)
    s.push_back(static_cast<char16_t>(b[offset + 2 * i] | (b[offset + 2 * i + 1] << 8)));
  return s;
}

std::vector<uint8_t> Compile(const std::string& source) {
  std::vector<uint8_t> image;
  std::string error;
  EXPECT_TRUE(CompileStringSource(source, &image, &error)) << error;
  return image;
}

TEST(StringSource, TextsEscapesAndQuotes) {
  const struct {
    const char* line;
    std::u16string text;
  } cases[] = {
      {"0 Plain plain text", u"plain text"},
      {"0\tTabs\tafter a tab", u"after a tab"},
      {"0 \t Trimmed   \t  trimmed  \t ", u"trimmed"},
      {"0 Kept \"  kept blanks \"", u"  kept blanks "},
      {"0 Empty \"\"", u""},
      {"0 Escapes a\\nb\\tc\\\\d", u"a\nb\tc\\d"},
      {"0 Quotes say \\\"hi\\\"", u"say \"hi\""},
      {"0 QuoteInQuotes \"q \\\" inside\"", u"q \" inside"},
      {"0 Units \\u00B3\\u2502x", u"\u00b3\u2502x"},
      {"0 Format %02X %s 100%%", u"%02X %s 100%%"},
      {"0 Hash # not a comment", u"# not a comment"},
      {"0 Name2Digits9 digits in the name", u"digits in the name"},
      // UTF-8: characters of code page 437 become its bytes, others UTF-16.
      {"0 Cp437 \xC3\xBC \xC2\xB0 \xE2\x94\x82", u"\u0081 \u00f8 \u00b3"},
      {"0 Utf16 \xE2\x82\xAC \xF0\x9F\x98\x80", u"\u20ac \xd83d\xde00"},
      {"0 Crlf crlf\r", u"crlf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<uint8_t> image = Compile(c.line);
    ASSERT_GE(image.size(), 14u);
    EXPECT_EQ(Get32(image, 0), 1u);
    EXPECT_EQ(Text(image, 0), c.text);
  }
}

TEST(StringSource, LayoutGapsAndBalancingWord) {
  std::vector<uint8_t> image = Compile(
      "\xEF\xBB\xBF# header comment\n"
      "\n"
      "   # indented comment\n"
      "3 Three three\r\n"
      "0 Zero zero\n"
      "  1 One one\n");
  uint32_t count = Get32(image, 0);
  ASSERT_EQ(count, 4u);
  EXPECT_EQ(Get32(image, 4), 4 + 8 * count);
  const std::u16string expected[] = {u"zero", u"one", u"", u"three"};
  uint32_t end = 4 + 8 * count;
  for (uint32_t n = 0; n < count; ++n) {
    EXPECT_EQ(Text(image, n), expected[n]);
    EXPECT_EQ(Get32(image, 4 + 4 * n), end);
    EXPECT_EQ(Get32(image, 4 + 4 * count + 4 * n), expected[n].size() + 1);
    end += 2 * static_cast<uint32_t>(expected[n].size() + 1);
  }
  // One word after the last string, and the word sum is 0.
  ASSERT_EQ(image.size(), end + 2u);
  uint16_t sum = 0;
  for (size_t i = 0; i < image.size(); i += 2) sum = static_cast<uint16_t>(sum + (image[i] | (image[i + 1] << 8)));
  EXPECT_EQ(sum, 0);

  // The image loads as a string file.
  ScratchDir scratch;
  scratch.Write("a.str", std::string(image.begin(), image.end()));
  std::string path = scratch.File("a.str");
  StringTable table;
  StringTableInit(&table);
  std::u16string wide(path.begin(), path.end());
  EXPECT_EQ(StringTableLoad(&table, wide.c_str(), 4), kStrOk);
  EXPECT_EQ(StringTablePreload(&table), kStrOk);
  EXPECT_EQ(std::u16string(StringTableGet(&table, 3)), u"three");
  StringTableFree(&table);
}

TEST(StringSource, NamesInNumberOrderMakeTheHeader) {
  std::vector<uint8_t> image;
  std::vector<StringName> names;
  ASSERT_TRUE(CompileStringSource("3 Three three\n0 Zero zero\n# c\n1 One \"\"\n", &image, nullptr, &names));
  ASSERT_EQ(names.size(), 3u);
  const struct {
    uint32_t number;
    const char* name;
  } expected[] = {{0, "Zero"}, {1, "One"}, {3, "Three"}};
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(names[i].number, expected[i].number);
    EXPECT_EQ(names[i].name, expected[i].name);
  }
  // Names leave the image as it is.
  EXPECT_EQ(image, Compile("0 Other zero\n1 Names \"\"\n3 Here three\n"));
  EXPECT_EQ(StringIdsHeader(names),
            "// String numbers by name, written by strc from the string source; do not edit.\n"
            "#pragma once\n"
            "#include <cstdint>\n"
            "\n"
            "namespace S {\n"
            "inline constexpr uint32_t Zero = 0;\n"
            "inline constexpr uint32_t One = 1;\n"
            "inline constexpr uint32_t Three = 3;\n"
            "}  // namespace S\n");
}

TEST(StringSource, ErrorsNameTheLine) {
  const struct {
    const char* source;
    const char* message;  // start of the expected message
  } cases[] = {
      {"x text", "line 1: a line must start"},
      {"0 First a\n\n1b", "line 3: blank or TAB expected"},
      {"0 First a\n# c\n0 Second b", "line 3: string 0 already given on line 1"},
      {"5 Bad bad \\q escape", "line 1: unknown escape \\q"},
      {"5 Cut cut \\", "line 1: text ends inside an escape"},
      {"5 Hex \\u12g4", "line 1: \\u needs four hex digits"},
      {"5 Zero \\u0000", "line 1: \\u0000"},
      {"1 Ok ok\n2 Open \"open quote", "line 2: quoted text does not end"},
      {"2 Closed \"closed\" more", "line 1: text after the closing quote"},
      {"2 Cut \xC3", "line 1: text is not valid UTF-8"},
      {"2 Overlong \xC0\xAF", "line 1: text is not valid UTF-8"},
      {"2 Surrogate \xED\xA0\x80", "line 1: character cannot be shown"},
      {"2 Currency \xC2\xA4", "line 1: character cannot be shown"},  // not in code page 437
      {"2 Control a\x01z", "line 1: control character"},
      {"65536 Big big", "line 1: string number above 65535"},
      // Names: present, an UpperCamelCase identifier, unique, followed by a text.
      {"0 One one\n1 \"Help Topics \"", "line 2: a name must follow the string number"},
      {"0", "line 1: a name must follow the string number"},
      {"7 lowerCase text", "line 1: a name must follow the string number"},
      {"7 9Lives text", "line 1: a name must follow the string number"},
      {"7 Snake_Case text", "line 1: name 'Snake_Case' may hold only letters and digits"},
      {"7 Dash-Name text", "line 1: name 'Dash-Name' may hold only letters and digits"},
      {"7 Caf\xC3\xA9 text", "line 1: name 'Caf\xC3\xA9' may hold only letters and digits"},
      {"195 BMC", "line 1: name 'BMC' is all capitals"},
      {"7 OK ok", "line 1: name 'OK' is all capitals"},
      {"2 File", "line 1: a text must follow the name 'File'"},
      {"2 File   \t", "line 1: a text must follow the name 'File'"},
      {"1 Same one\n# c\n\n2 Same two", "line 4: name 'Same' already given on line 1"},
      {"", "line 0: no strings"},
      {"# only a comment\n", "line 0: no strings"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    std::vector<uint8_t> image = {1, 2, 3};
    std::vector<StringName> names = {{9, "Kept"}};
    std::string error;
    EXPECT_FALSE(CompileStringSource(c.source, &image, &error, &names));
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    EXPECT_EQ(image, (std::vector<uint8_t>{1, 2, 3}));  // untouched on failure
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].name, "Kept");
  }
}

TEST(StringSource, ToolExitsNonZeroAndNamesTheLine) {
  const std::string tool = KESTRIX_BUILD_DIR "/tools/strc/strc";
  ScratchDir scratch;
  ASSERT_FALSE(scratch.path().empty());
  auto run = [&](const std::string& text) {
    scratch.Write("src", text);
    std::string cmd = tool + " " + scratch.File("src") + " " + scratch.File("out.str") + " 2>" +
                      scratch.File("err");
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(run("0 Fine fine\n1 Bad \\x\n"), 1);
  EXPECT_NE(scratch.Read("err").find("line 2"), std::string::npos) << scratch.Read("err");
  EXPECT_EQ(scratch.Names(), (std::vector<std::string>{"err", "src"}));  // no output, no leftovers

  EXPECT_EQ(run("0 Fine fine\n"), 0);
  std::vector<uint8_t> expected;
  ASSERT_TRUE(CompileStringSource("0 Fine fine\n", &expected, nullptr));
  EXPECT_EQ(scratch.Read("out.str"), std::string(expected.begin(), expected.end()));
}

TEST(StringSource, ToolWritesTheHeaderOnlyWhenANameChanges) {
  const std::string tool = KESTRIX_BUILD_DIR "/tools/strc/strc";
  ScratchDir scratch;
  ASSERT_FALSE(scratch.path().empty());
  auto run = [&](const std::string& text) {
    scratch.Write("src", text);
    std::string cmd = tool + " --ids " + scratch.File("src") + " " + scratch.File("ids.h") + " 2>" +
                      scratch.File("err");
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  auto header = [](const std::string& text) {
    std::vector<StringName> names;
    EXPECT_TRUE(CompileStringSource(text, nullptr, nullptr, &names));
    return StringIdsHeader(names);
  };
  auto inode = [&] {
    struct stat st {};
    return ::stat(scratch.File("ids.h").c_str(), &st) == 0 ? st.st_ino : 0;
  };
  EXPECT_EQ(run("0 Fine fine\n1 NoName\n"), 1);
  EXPECT_EQ(scratch.Names(), (std::vector<std::string>{"err", "src"}));

  ASSERT_EQ(run("0 Fine fine\n2 Two two\n"), 0);
  EXPECT_EQ(scratch.Read("ids.h"), header("0 Fine fine\n2 Two two\n"));
  const auto first = inode();
  ASSERT_NE(first, 0u);
  // New wording, same names: the header stays the file it was.
  ASSERT_EQ(run("0 Fine other wording\n2 Two two\n"), 0);
  EXPECT_EQ(inode(), first);
  ASSERT_EQ(run("0 Fine fine\n2 Second two\n"), 0);
  EXPECT_EQ(scratch.Read("ids.h"), header("0 Fine fine\n2 Second two\n"));
}

}  // namespace
