// The English string file the build produces: every number the program uses
// holds a text, and every format has the conversions its callers pass.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "base/wide.h"
#include "base/wide_format.h"
#include "res/string_table.h"

namespace {

// Equal to the end of the last range in kUsed, so the table must hold at least 710 entries,
// numbers 0 to 709.
constexpr uint32_t kHighestUsed = 709;

// Numbers the program shows, as inclusive ranges.
const struct {
  // Numbers in the gaps, such as 27, 31 or 596, are skipped by the checks that walk the whole
  // table.
  uint32_t first, last;
} kUsed[] = {
    {0, 26},    {28, 30},   {32, 44},   {46, 86},   {88, 90},   {92, 92},   {94, 101},
    {104, 105}, {127, 132}, {139, 141}, {143, 166}, {168, 174}, {176, 177}, {180, 186},
    {188, 595}, {597, 606}, {608, 709},
};

bool IsUsed(uint32_t n) {
  for (const auto& r : kUsed)
    if (n >= r.first && n <= r.last) return true;
  return false;
}

// Conversions each format takes, in order: d an integer (d i u x X o c, and a
// * width or precision), s a text.
const struct {
  uint32_t number;
  const char* kinds;
} kFormats[] = {
    {76, "d"},     {82, "s"},      {83, "s"},    {84, "s"},     {85, "d"},   {86, "s"},
    {89, "s"},     {92, "s"},      {97, "dd"},   {98, "d"},     {99, "s"},   {100, "s"},
    {101, "d"},    {127, "d"},     {147, "dd"},  {148, "dd"},   {149, "dddd"}, {153, "d"},
    {162, "ddd"},  {166, "s"},     {168, "d"},   {169, "d"},    {170, "d"},  {174, "dddddd"},
    {176, "ddd"},  {177, "d"},     {181, "d"},   {182, "d"},    {183, "d"},  {184, "d"},
    {185, "d"},    {186, "d"},     {188, "d"},   {500, "d"},    {501, "ds"}, {595, "dd"},
    {599, "s"},    {602, "s"},     {604, "d"},   {605, "d"},    {608, "s"},  {609, "sdd"},
    {610, "sd"},   {611, "sddd"},  {612, "s"},   {613, "s"},    {614, "s"},  {617, "d"},
    {618, "dd"},   {621, "d"},     {633, "s"},   {634, "s"},   {635, "d"},  {636, "d"},
    {643, "d"},    {644, "d"},     {656, "s"},   {657, "d"},    {690, "s"},  {691, "s"},
    {692, "d"},    {706, "d"},     {707, "d"},
};

// A used number without an entry gives an empty string, so a conversion that slips into a plain
// text fails just as a wrong one in a format does.
const char* ExpectedKinds(uint32_t n) {
  for (const auto& f : kFormats)
    if (f.number == n) return f.kinds;
  return "";
}

// The conversions of a format as the typed formatter reads them; '?' for a
// conversion it does not know.
std::string Conversions(const char16_t* p) {
  // Each turn of the loop takes one conversion in the order printf sets: flags, width, precision,
  // length, then the letter. A star takes an argument of its own and so adds a d before the
  // letter: %-*s gives ds. %% takes none and adds nothing.
  std::string kinds;
  auto digits = [&] {
    while (*p >= u'0' && *p <= u'9') ++p;
  };
  while (*p) {
    if (*p++ != u'%') continue;
    if (*p == u'%') {
      ++p;
      continue;
    }
    while (*p && std::u16string_view(u"-+ #0").find(*p) != std::u16string_view::npos) ++p;
    if (*p == u'*') {
      kinds += 'd';
      ++p;
    } else {
      digits();
    }
    if (*p == u'.') {
      ++p;
      if (*p == u'*') {
        kinds += 'd';
        ++p;
      } else {
        digits();
      }
    }
    while (*p && std::u16string_view(u"hljztwL").find(*p) != std::u16string_view::npos) ++p;
    // The text ended inside a conversion; stopping here keeps the next read from stepping past the
    // terminator.
    if (!*p) {
      kinds += '?';
      break;
    }
    char16_t c = *p++;
    // c counts as an integer because a character is passed as one. Lengths such as hh or ll have
    // been skipped by now and do not change the kind.
    if (std::u16string_view(u"diuxXoc").find(c) != std::u16string_view::npos) {
      kinds += 'd';
    } else if (c == u's' || c == u'S') {
      kinds += 's';
    } else {
      kinds += '?';
    }
  }
  return kinds;
}

// A null text becomes empty, so a missing string can still appear in a failure message.
std::string Narrow(const char16_t* text) { return NarrowFromWide(text ? text : u""); }

class EnglishStrings : public ::testing::Test {
 protected:
  // The table is loaded once for the whole suite and only the results are kept here. SetUp checks
  // them before each test, so a missing file fails each test with a message. A failed load leaves
  // preloadResult_ at -1.
  static void SetUpTestSuite() {
    StringTableInit(&table_);
    // The empty u literal makes the joined path a char16_t string, as adjacent literals take the
    // prefix of the one that has it.
    loadResult_ = StringTableLoad(&table_, u"" KESTRIX_BUILD_DIR "/zavavad.str", 0);
    if (loadResult_ == kStrOk) preloadResult_ = StringTablePreload(&table_);
  }
  static void TearDownTestSuite() { StringTableFree(&table_); }
  void SetUp() override {
    ASSERT_EQ(loadResult_, kStrOk) << "the build writes " KESTRIX_BUILD_DIR "/zavavad.str";
    ASSERT_EQ(preloadResult_, kStrOk);
  }
  static std::u16string S(uint32_t n) {
    const char16_t* t = StringTableGet(&table_, n);
    return t ? t : u"";
  }
  static StringTable table_;
  static int loadResult_;
  static int preloadResult_;
};
StringTable EnglishStrings::table_;
int EnglishStrings::loadResult_ = -1;
int EnglishStrings::preloadResult_ = -1;

TEST_F(EnglishStrings, IdentifiesTheProgramAndHoldsEveryUsedNumber) {
  EXPECT_EQ(S(0), u"Kestrix Ver 1.1.1");
  ASSERT_GE(table_.Count(), kHighestUsed + 1);
  for (uint32_t n = 0; n <= kHighestUsed; ++n) {
    if (IsUsed(n)) {
      EXPECT_FALSE(S(n).empty()) << "string " << n << " is empty";
    }
  }
}

TEST_F(EnglishStrings, FormatsTakeExactlyTheArgumentsTheirCallersPass) {
  for (uint32_t n = 0; n < table_.Count(); ++n) {
    if (!IsUsed(n)) continue;
    EXPECT_EQ(Conversions(StringTableGet(&table_, n)), ExpectedKinds(n))
        << "string " << n << ": \"" << Narrow(StringTableGet(&table_, n)) << "\"";
  }
  EXPECT_EQ(S(166), u"%s");  // the wrapper of every looked-up name changes nothing
}

TEST_F(EnglishStrings, TextsFitTheScreenAndTheSavedFile) {
  for (uint32_t n = 0; n < table_.Count(); ++n) {
    if (!IsUsed(n)) continue;
    SCOPED_TRACE("string " + std::to_string(n));
    std::u16string s = S(n);
    size_t lineStart = 0;
    // Runs one step past the last unit so that a final line without a line feed is measured too.
    // For ab, a line feed and cde, the checks come at i = 2 and i = 6 with lengths 2 and 3.
    for (size_t i = 0; i <= s.size(); ++i) {
      // Units below 0x100 keep the byte positions of a saved file; 0xB3 is the
      // column separator and tabs are the saved file's separators.
      if (i < s.size()) {
        EXPECT_LT(s[i], 0x100);
        EXPECT_NE(s[i], 0xB3);
        EXPECT_TRUE(s[i] >= 0x20 || s[i] == u'\n') << "control unit " << int(s[i]);
      }
      if (i == s.size() || s[i] == u'\n') {
        // Boxes keep a line within 75 columns, the status line holds 78; the
        // usage text goes to the console only.
        bool status = (n >= 28 && n <= 49) || n == 61 || n == 152;
        size_t limit = n == 96 ? 79 : (status ? 78 : 75);
        EXPECT_LE(i - lineStart, limit) << Narrow(s.c_str());
        lineStart = i + 1;
      }
    }
  }
}

TEST_F(EnglishStrings, ColumnTextsFitTheirDefaultWidths) {
  // Time stamp column: 19.
  EXPECT_EQ(WideFormatString(S(174).c_str(), 1, 5, 1987, 18, 48, 33), u"01/05/1987 18:48:33");
  EXPECT_LE(S(172).size(), 19u);
  EXPECT_LE(S(173).size(), 19u);
  // Sensor column: 50, with the sensor number appended.
  for (uint32_t n = 202; n <= 246; ++n)
    EXPECT_LE(S(n).size() + WideFormatString(S(169).c_str(), 0xFF).size(), 50u) << n;
  // Generator column: 27, with channel and address byte appended.
  std::u16string channel = WideFormatString(S(170).c_str(), 0);
  for (uint32_t n : {190u, 191u, 192u, 193u, 194u})
    EXPECT_LE(S(n).size() + channel.size(), 27u) << n;
  std::u16string byte2 = WideFormatString(S(177).c_str(), 0xF3);
  // These texts carry both suffixes, so all three lengths together must stay within 27.
  for (uint32_t n : {195u, 196u, 197u, 198u, 199u, 597u, 143u})
    EXPECT_LE(S(n).size() + byte2.size() + channel.size(), 27u) << n;
  // Column titles of the header line.
  const size_t widths[] = {4, 19, 50, 146, 27};
  for (uint32_t c = 0; c < 5; ++c) EXPECT_LE(S(128 + c).size(), widths[c]) << c;
}

TEST_F(EnglishStrings, LongestHexLineFitsTheLineWidth) {
  // Builds a label followed by its bytes, each formatted through string 153. The three layouts
  // below come to 16 bytes each: the first has 2 + 1 + 4 + 2 + 1 + 1 + 1 + 1 = 13 in groups and 3
  // more through string 162.
  auto group = [](uint32_t label, int bytes) {
    std::u16string s = S(label);
    for (int i = 0; i < bytes; ++i) s += WideFormatString(S(153).c_str(), 0xAB);
    return s;
  };
  std::u16string system = group(154, 2) + group(155, 1) + group(156, 4) + group(157, 2) +
                          group(158, 1) + group(159, 1) + group(160, 1) + group(161, 1) +
                          WideFormatString(S(162).c_str(), 0xAB, 0xCD, 0xEF);
  std::u16string oem = group(154, 2) + group(155, 1) + group(156, 4) + group(163, 3) + group(164, 6);
  std::u16string other = group(165, 16);
  for (const std::u16string& line : {system, oem, other}) EXPECT_LE(line.size(), 150u) << Narrow(line.c_str());
}

TEST_F(EnglishStrings, SavedFileHeaderReadsBackThroughItsOwnPatterns) {
  // The reader scans lines 2 to 5 with the same strings, one conversion each.
  int n = 0;
  char word[64] = {};
  std::string line = Narrow(WideFormatString(S(98).c_str(), 42).c_str());
  EXPECT_EQ(std::sscanf(line.c_str(), Narrow(S(98).c_str()).c_str(), &n), 1);
  EXPECT_EQ(n, 42);
  for (uint32_t s : {99u, 100u}) {
    for (uint32_t time : {172u, 173u}) {
      line = Narrow(WideFormatString(S(s).c_str(), S(time)).c_str());
      EXPECT_EQ(std::sscanf(line.c_str(), Narrow(S(s).c_str()).c_str(), word), 1) << s << " " << time;
    }
    std::u16string stamp = WideFormatString(S(174).c_str(), 9, 9, 2001, 1, 46, 40);
    line = Narrow(WideFormatString(S(s).c_str(), stamp).c_str());
    EXPECT_EQ(std::sscanf(line.c_str(), Narrow(S(s).c_str()).c_str(), word), 1);
  }
  line = Narrow(WideFormatString(S(101).c_str(), 8192).c_str());
  EXPECT_EQ(std::sscanf(line.c_str(), Narrow(S(101).c_str()).c_str(), &n), 1);
  EXPECT_EQ(n, 8192);
}

TEST(EnglishConversions, ParserReadsWhatTheFormatterReads) {
  // For %+05.3lld the parser skips +0, 5, .3 and ll and records the d. %f has a letter it does not
  // know, and the lone % meets the end of the text, so both give a question mark.
  const struct {
    const char16_t* format;
    const char* kinds;
  } cases[] = {
      {u"plain", ""},      {u"100%% %d", "d"},    {u"%-*s : %d.%d", "dsdd"},
      {u"%02hhX%lu%c", "ddd"}, {u"%.*s", "ds"},   {u"%s%S", "ss"},
      {u"%f", "?"},        {u"end %", "?"},       {u"%+05.3lld", "d"},
  };
  for (const auto& c : cases) EXPECT_EQ(Conversions(c.format), c.kinds) << Narrow(c.format);
}

}  // namespace
