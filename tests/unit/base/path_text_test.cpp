#include "base/path_text.h"

#include <string>

#include <gtest/gtest.h>

#include "base/wide.h"

namespace {

std::u16string W(const std::string& s) { return WideFromNarrow(s); }
std::string N(const std::u16string& s) { return NarrowFromWide(s); }

TEST(WideSplitPath, SplitsIntoFourParts) {
  const std::string longName(200, 'n');
  struct Case {
    std::u16string path;
    std::u16string drive, directory, name, extension;
  } cases[] = {
      {u"C:\\DIR1\\DIR2\\NAME.TXT", u"C:", u"\\DIR1\\DIR2\\", u"NAME", u".TXT"},
      {u"/home/user/sel.txt", u"", u"/home/user/", u"sel", u".txt"},
      {u"c:dir/mixed\\x", u"c:", u"dir/mixed\\", u"x", u""},
      {u"\\\\server\\share\\f.x", u"\\\\server", u"\\share\\", u"f", u".x"},
      {u"//srv.dom/f", u"//srv", u".dom/", u"f", u""},
      {u"name", u"", u"", u"name", u""},
      {u"a.b.c", u"", u"", u"a.b", u".c"},
      {u"dir.d\\name", u"", u"dir.d\\", u"name", u""},
      {u".bashrc", u"", u"", u"", u".bashrc"},
      {u"C:", u"C:", u"", u"", u""},
      {u"", u"", u"", u"", u""},
      {W(longName + ".txt"), u"", u"", W(longName.substr(0, 146)), u".txt"},
  };
  for (const Case& c : cases) {
    char16_t buffer[kSplitBufferUnits];
    char16_t *drive = nullptr, *directory = nullptr, *name = nullptr, *extension = nullptr;
    WideSplitPath(c.path.c_str(), buffer, &drive, &directory, &name, &extension);
    EXPECT_EQ(std::u16string(drive), c.drive) << N(c.path);
    EXPECT_EQ(std::u16string(directory), c.directory) << N(c.path);
    EXPECT_EQ(std::u16string(name), c.name) << N(c.path);
    EXPECT_EQ(std::u16string(extension), c.extension) << N(c.path);
    // The parts lie one after another in the buffer.
    EXPECT_EQ(drive, buffer);
    EXPECT_EQ(directory, drive + WideLength(drive) + 1);
    EXPECT_EQ(name, directory + WideLength(directory) + 1);
    EXPECT_EQ(extension, name + WideLength(name) + 1);
  }
  char16_t buffer[kSplitBufferUnits];
  char16_t* extension = nullptr;
  WideSplitPath(u"a\\b.c", buffer, nullptr, nullptr, nullptr, &extension);
  EXPECT_EQ(std::u16string(extension), u".c");
}

TEST(NormalizePath, ResolvesComponents) {
  const std::u16string longBase = u"C:\\" + std::u16string(250, u'a') + u"\\";
  struct Case {
    std::u16string base, path, expected;
  } cases[] = {
      {u"C:\\A\\", u"..\\..\\B\\", u"C:\\B\\"},
      {u"C:\\A\\", u"B\\\\\\C\\\\", u"C:\\A\\B\\C\\"},
      {u"C:\\A\\", u"D:\\X\\", u"D:\\X\\"},
      {u"C:\\A\\", u"\\X\\", u"C:\\A\\X\\"},
      {u"C:\\A\\", u".\\B\\.\\", u"C:\\A\\B\\"},
      {u"C:\\A\\B\\", u"..\\", u"C:\\A\\"},
      {u"C:\\", u"..\\..\\", u"C:\\"},
      {u"C:\\A\\", u"..", u"C:\\A\\.."},
      {u"C:\\A\\", u"x..y\\...\\", u"C:\\A\\x..y\\...\\"},
      {u"/home/u/", u"../x/", u"/home/x/"},
      {u"/home/u/", u"/etc//ssh/./", u"/etc/ssh/"},
      {u"/tmp/", u"../../..//x/", u"/x/"},
      {u"C:\\A\\", u"D:/X/../Y/", u"D:/Y/"},
      {longBase, u"bbbbbbbbbbbbbbbbbbbb\\", (longBase + u"bbbbbbbbbbbbbbbbbbbb\\").substr(0, kNormalizePathMax)},
  };
  for (const Case& c : cases) {
    char16_t path[kNormalizePathMax + 1];
    WideCopyN(path, kNormalizePathMax + 1, c.path.c_str());
    NormalizePath(c.base.c_str(), path);
    EXPECT_EQ(std::u16string(path), c.expected) << N(c.base) << " + " << N(c.path);
  }
}

TEST(ShortenPath, KeepsHeadAndTail) {
  const std::u16string tail67 = W(std::string("dir1\\dir2\\") + std::string(57, 'x'));
  const std::u16string dos = u"C:\\" + tail67;  // 70 units
  const std::u16string flat = std::u16string(60, u'f');
  struct Case {
    std::u16string path;
    uint32_t max;
    std::u16string expected;
  } cases[] = {
      {dos, 55, u"C:\\.." + dos.substr(20)},
      {dos, 70, dos},
      {u"/" + tail67, 55, u"/.." + tail67.substr(67 - 52)},
      {flat, 55, u".." + flat.substr(7)},
      {u"ABCDEFGH\\xyz", 5, u"..xyz"},
      {u"abc", 1, u"c"},
  };
  for (const Case& c : cases) {
    char16_t path[128];
    WideCopyN(path, 128, c.path.c_str());
    EXPECT_EQ(ShortenPath(path, c.max), path);
    EXPECT_EQ(std::u16string(path), c.expected) << N(c.path) << " " << c.max;
    EXPECT_LE(WideLength(path), c.max);
  }
}

TEST(PathNames, RootsAndNameChecks) {
  struct Root {
    const char16_t* path;
    bool root;
  } roots[] = {{u"C:\\", true}, {u"C:\\\\", true}, {u"C:/", true},      {u"C:", true},  {u"/", true},
               {u"", true},     {u"C:\\A", false}, {u"/home", false}, {u"\\\\srv", false}};
  for (const Root& r : roots) EXPECT_EQ(IsRootPath(r.path), r.root) << N(r.path);

  struct Name {
    const char16_t* name;
    bool chars, is8dot3;
  } names[] = {
      {u"", false, false},          {u"a b", false, true},        {u"a/b", false, true},
      {u"a\\b", false, true},       {u"a!", false, true},         {u"a*", false, true},
      {u"a;", false, true},         {u"a..b", false, true},      {u"a?b", true, true},
      {u"NAME.TXT", true, true},    {u"ABCDEFGH", true, true},    {u"ABCDEFGHI.TXT", true, false},
      {u"A.TXTX", true, false},     {u"A.B", true, true},         {u".TXT", true, false},
      {u"ABCDEFGH.TXT", true, true}, {u"A.", true, true},         {u"A.B.C", true, true},
  };
  for (const Name& n : names) {
    EXPECT_EQ(NameCharsValid(n.name), n.chars) << N(n.name);
    EXPECT_EQ(NameIs8Dot3(n.name), n.is8dot3) << N(n.name);
  }
}

}  // namespace
