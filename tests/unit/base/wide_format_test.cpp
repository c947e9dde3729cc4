/*
 * Checks a printf-like formatter for UTF-16 text that knows the types of its arguments.
 * WideFormatString returns the whole result, while WideFormat writes into a buffer of given size,
 * cuts what does not fit and returns the units written. A conversion that can't be carried out
 * appears in the output as it was typed. FixedText builds on the same formatting with a buffer and
 * length of its own. Arguments, and even the format, may lie in the buffer being written.
 */
#include "base/wide_format.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char16_t* format;
  std::u16string expected;
};

TEST(WideFormat, IntegerConversions) {
  // Every row formats the same -6. Unsigned conversions show its 32-bit pattern, 4294967296 - 6 =
  // 4294967290, and hh keeps only the lowest byte, FAh. A width counts the sign, giving -0006 for
  // %05d, while a precision counts digits only, giving -006 for %.3d.
  const Case cases[] = {
      {u"%d", u"-6"},         {u"%5d|", u"   -6|"},   {u"%-5d|", u"-6   |"},
      {u"%05d", u"-0006"},    {u"%+d", u"-6"},        {u"%u", u"4294967290"},
      {u"%x", u"fffffffa"},   {u"%X", u"FFFFFFFA"},   {u"%02hhX", u"FA"},
      {u"%o", u"37777777772"}, {u"%.3d", u"-006"},    {u"%*d", u"  -6"},
  };
  for (const Case& c : cases) {
    // The star takes its width from an argument ahead of the value, so this row needs two.
    if (std::u16string(c.format) == u"%*d")
      EXPECT_EQ(WideFormatString(c.format, 4, -6), c.expected);
    else
      EXPECT_EQ(WideFormatString(c.format, -6), c.expected) << std::string(c.format, c.format + 0);
  }
  EXPECT_EQ(WideFormatString(u"%02X:%02x %#x %#o", 0xAB, 0x0C, 255, 8), u"AB:0c 0xff 010");
  EXPECT_EQ(WideFormatString(u"%i %+d % d", 42, 7, 7), u"42 +7  7");
  EXPECT_EQ(WideFormatString(u"%c%c", 'O', 0x2502), u"O\u2502");
  // A zero printed with precision zero has no digits at all.
  EXPECT_EQ(WideFormatString(u"%.0d|", 0), u"|");
  EXPECT_EQ(WideFormatString(u"%llu", uint64_t{18446744073709551615u}), u"18446744073709551615");
}

TEST(WideFormat, TextConversions) {
  const char16_t* wide = u"w\u00e9";
  // Lower-case s takes UTF-16 text and upper-case S takes narrow text, whose byte E9h becomes the
  // unit 00E9h.
  EXPECT_EQ(WideFormatString(u"[%s][%S]", wide, "n\xe9"), u"[w\u00e9][n\u00e9]");
  EXPECT_EQ(WideFormatString(u"[%5s][%-5s][%.2s]", u"ab", u"ab", u"abcdef"), u"[   ab][ab   ][ab]");
  EXPECT_EQ(WideFormatString(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)");
  EXPECT_EQ(WideFormatString(u"100%% %s", u"done"), u"100% done");
}

TEST(WideFormat, MismatchesRenderLiterally) {
  // Missing arguments, wrong kinds, unknown conversions and a cut-off format.
  EXPECT_EQ(WideFormatString(u"%d and %s"), u"%d and %s");
  EXPECT_EQ(WideFormatString(u"%d", u"text"), u"%d");
  EXPECT_EQ(WideFormatString(u"%s", 5), u"%s");
  EXPECT_EQ(WideFormatString(u"%c", u"x"), u"%c");
  EXPECT_EQ(WideFormatString(u"%f %n %p", 1, 2, 3), u"%f %n %p");
  EXPECT_EQ(WideFormatString(u"abc%", 1), u"abc%");
  // The width argument is a text, so the whole conversion stays as typed even though a number
  // follows.
  EXPECT_EQ(WideFormatString(u"%*d", u"w", 3), u"%*d");
  // A wrong argument is consumed, so the next conversion takes the next one.
  EXPECT_EQ(WideFormatString(u"%d %d", u"x", 9), u"%d 9");
}

TEST(WideFormat, BoundedOutputIsCutAndTerminated) {
  char16_t buf[6];
  // The full text abcd-12 has 7 units. Five fit beside the terminator, and the return value is
  // those five, not the length wanted as with snprintf.
  EXPECT_EQ(WideFormat(buf, 6, u"%s-%d", u"abcd", 12), 5u);
  EXPECT_EQ(std::u16string(buf), u"abcd-");
  // One unit is just enough for the terminator.
  EXPECT_EQ(WideFormat(buf, 1, u"xyz"), 0u);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(WideFormat(buf, 0, u"xyz"), 0u);
  // Widths far beyond the buffer stay bounded.
  EXPECT_EQ(WideFormat(buf, 6, u"%99999d", 1), 5u);
}

}  // namespace

namespace {

TEST(WideFormat, TextReadFromTheBufferItIsWrittenTo) {
  // A text appended to itself, and a format kept in the output buffer.
  char16_t buf[16] = u"ab";
  // The first unit written lands on the terminator of the text being read. Reading the arguments
  // while writing would run on into the new output.
  EXPECT_EQ(WideFormat(buf + 2, 14, u"%s-%s", buf, buf), 5u);
  EXPECT_EQ(std::u16string(buf), u"abab-ab");
  char16_t same[16] = u"<%d>";
  WideFormat(same, 16, same, 7);
  EXPECT_EQ(std::u16string(same), u"<7>");
  char16_t small[4] = u"xy";
  EXPECT_EQ(WideFormat(small, 4, u"%s%s", small, small), 3u);
  EXPECT_EQ(std::u16string(small), u"xyx");
}

}  // namespace

namespace {

// The same overlap with a buffer of 3000 units, so support for it must not depend on the buffer
// being small.
TEST(WideFormat, LargeBufferReadWhileWritten) {
  std::u16string buf(3000, u'\0');
  buf[0] = u'a';
  buf[1] = u'b';
  EXPECT_EQ(WideFormat(buf.data() + 2, buf.size() - 2, u"%s|%s", buf.data(), buf.data()), 5u);
  // Going through c_str ends the text at the terminator; the string itself still has 3000 units.
  EXPECT_EQ(std::u16string(buf.c_str()), u"abab|ab");
}

}  // namespace

#include "base/fixed_text.h"

namespace {

TEST(FixedText, KeepsItsLengthAndCutsAtItsSize) {
  // The size includes the terminator, so seven units fit, and abcdef is cut to abcd after "12-".
  FixedText<8> text;
  text.Format(u"%d-", 12);
  text.AppendFormat(u"%s", u"abcdef");
  EXPECT_EQ(text.str(), u"12-abcd");
  EXPECT_EQ(text.size(), 7u);
  text.AppendFormat(u"%d", 5);  // full: nothing more
  text.Append(u"z");
  EXPECT_EQ(text.str(), u"12-abcd");
  // Its own text as an argument.
  text.Assign(u"ab");
  text.AppendFormat(u"[%s]", text.c_str());
  EXPECT_EQ(text.str(), u"ab[ab]");
  // Format starts over from the beginning, yet its argument is the old content, which must survive
  // until it has been read. The result of seven units just fits.
  text.Format(u"%s%s", text.c_str(), u"!");
  EXPECT_EQ(text.str(), u"ab[ab]!");
}

}  // namespace
