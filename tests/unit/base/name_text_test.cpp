#include "base/name_text.h"

#include <gtest/gtest.h>

#include <string>

#include "base/wide.h"

namespace {

struct NameCase {
  const char* bytes;          // as the file system has it
  std::u16string shown;       // as the screen shows it
  bool backToTheSameBytes;    // typing what is shown gives the name again
};

TEST(NameTextTest, NamesAreShownAsTheirCharactersAndTypedNamesBecomeUtf8) {
  const NameCase cases[] = {
      {"plain.txt", u"plain.txt", true},
      {"caf\xc3\xa9.txt", u"caf\x82.txt", true},                   // é: code page 82h
      {"\xc3\xbc\xc3\x9f.hex", u"\x81\xE1.hex", true},             // üß
      {"\xe6\x97\xa5\xe6\x9c\xac", u"\u65E5\u672C", true},         // not in the code page: kept as units
      {"bad\xff.txt", u"bad?.txt", false},                         // no UTF-8: a mark per byte
      {"cut\xc3", u"cut?", false},                                 // a sequence cut off
      {"\xc0\xaf", u"??", false},                                  // overlong
      {"tab\there", u"tab?here", false},                           // a control character
      {"\xc3\x80", u"?", false},                                   // À: not in the code page, below 100h
      {"\xf0\x9f\x98\x80", u"?", false},                           // beyond one unit
  };
  for (const NameCase& c : cases) {
    const std::u16string units = WideFromNarrow(c.bytes);
    const std::u16string shown = NameForScreen(units);
    EXPECT_EQ(shown, c.shown) << c.bytes;
    EXPECT_EQ(NameFromScreen(shown) == units, c.backToTheSameBytes) << c.bytes;
  }
}

}  // namespace
