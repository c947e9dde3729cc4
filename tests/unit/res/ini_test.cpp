#include "res/ini.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/mem.h"
#include "support/scratch_dir.h"

namespace {

class IniTest : public ::testing::Test {
 protected:
  void SetUp() override { IniFree(); }
  void TearDown() override {
    IniFree();
    MemFailAfter(-1);
  }
  std::string Put(const std::string& bytes) {
    dir.Write("sel.ini", bytes);
    return dir.File("sel.ini");
  }
  std::string Get(const std::string& file, const char* section, const char* key) {
    char out[300];
    IniGetString(section, key, "<default>", out, sizeof out, file.c_str());
    return out;
  }
  ScratchDir dir;
};

struct LookupCase {
  const char* what;
  std::string file;
  const char* section;
  const char* key;
  const char* expected;
};

TEST_F(IniTest, ReaderSyntax) {
  const std::string longValue(253, 'x');
  const LookupCase cases[] = {
      {"blank after [ stays in the name", "[ Kestrix State ]\nMode=Hex\n", " Kestrix State", "Mode", "Hex"},
      {"trailing blank of the name is cut", "[ Kestrix State ]\nMode=Hex\n", "Kestrix State", "Mode", "<default>"},
      {"section and key names ignore case", "[KESTRIX STATE]\nMODE=Hex\n", "kestrix state", "mode", "Hex"},
      {"indented key keeps its blanks", "[S]\n  Mode=Hex\n", "S", "Mode", "<default>"},
      {"indented key found with its blanks", "[S]\n  Mode=Hex\n", "S", "  Mode", "Hex"},
      {"comment after the value", "[S]\nMode=Text ;comment\n", "S", "Mode", "Text"},
      {"only the last ; starts a comment", "[S]\nv=a;b ;c\n", "S", "v", "a;b"},
      {"split at the last =", "[S]\na = b = c\n", "S", "a = b", "c"},
      {"no value holds =", "[S]\na = b = c\n", "S", "a", "<default>"},
      {"empty value", "[S]\nk=\n", "S", "k", ""},
      {"value blanks and white space trimmed", "[S]\nk =   v x \t\n", "S", "k", "v x"},
      {"line without = spoils the file", "[S]\nk=1\nnoequals\n", "S", "k", "<default>"},
      {"empty key spoils the file", "[S]\nk=1\n  = 2\n", "S", "k", "<default>"},
      {"; before ] spoils the file", "[a;b]\nk=1\n", "a", "k", "<default>"},
      {"header without ] spoils the file", "[S]\nk=1\n[T\n", "S", "k", "<default>"},
      {"text after ] ignored", "[S] more ; text\nk=1\n", "S", "k", "1"},
      {"comment cut before a later header", "[S]\n[T] ;c\nk=1\n", "T", "k", "1"},
      {"first-column comment", "[S]\n;k=1\nk=2\n", "S", "k", "2"},
      {"indented comment and blank lines", "[S]\n   ; c\n\n   \nk=2\n", "S", "k", "2"},
      {"lines before the first header", "k=1\njunk\n;x\n[S]\nk=2\n", "S", "k", "2"},
      {"second section of the same name", "[Kestrix State]\na=1\n[Other]\n[Kestrix State]\nMode=Hex\n",
       "Kestrix State", "Mode", "Hex"},
      {"first match wins", "[S]\nk=1\nk=2\n[S]\nk=3\n", "S", "k", "1"},
      {"CR LF line ends", "[S]\r\n\r\nk=v\r\n", "S", "k", "v"},
      {"empty file", "", "S", "k", "<default>"},
      {"no header", "k=1\n", "S", "k", "<default>"},
      {"line of 255 characters read whole", "[S]\nk=" + longValue + "\n", "S", "k", longValue.c_str()},
      // 255 characters per read: the rest of a longer line is a line of its own.
      {"longer line read in pieces", "[S]\na=" + longValue + "b=2\n", "S", "b", "2"},
      {"piece without = spoils the file", "[S]\nk=" + longValue + "yy\n", "S", "k", "<default>"},
  };
  for (const LookupCase& c : cases) {
    IniFree();
    EXPECT_EQ(Get(Put(c.file), c.section, c.key), c.expected) << c.what;
  }
}

TEST_F(IniTest, LoadResults) {
  EXPECT_EQ(IniLoad(dir.File("missing.ini").c_str()), kIniCannotOpen);
  // Only regular files are read: a FIFO would block, a device never end.
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  for (const std::string& name : {dir.path(), dir.File("fifo"), std::string("/dev/zero")}) {
    EXPECT_EQ(IniLoad(name.c_str()), kIniCannotOpen) << name;
    EXPECT_EQ(IniWriteString(name.c_str(), "S", "k", "v"), kIniCannotOpen) << name;
  }
  EXPECT_EQ(IniLoad(Put("[S]\nbad\n").c_str()), kIniMalformed);
  EXPECT_EQ(IniCacheInstance().cachedFile, "");
  EXPECT_EQ(IniLoad(Put("no header\n").c_str()), kIniMalformed);
  std::string file = Put("[S]\nk=1\n[T]\n");
  EXPECT_EQ(IniLoad(file.c_str()), 0);
  EXPECT_EQ(IniCacheInstance().cachedFile, file);
  ASSERT_EQ(IniCacheInstance().sections.size(), 2u);
  EXPECT_EQ(IniCacheInstance().sections[0].keys.size(), 1u);
  std::string value;
  EXPECT_EQ(IniLookup("T", "k", &value), kIniNotFound);
  EXPECT_EQ(IniLookup("s", "K", &value), 0);
  EXPECT_EQ(value, "1");
}

TEST_F(IniTest, CacheHoldsOnlyCompleteParses) {
  std::string file = Put("[S]\nk=1\n");
  EXPECT_EQ(Get(file, "S", "k"), "1");
  Put("[S]\nk=2\n");
  EXPECT_EQ(Get(file, "S", "k"), "1") << "served from the cache";
  IniFree();
  EXPECT_EQ(Get(file, "S", "k"), "2");

  // A failed parse is not cached: the next look-up reads the file again.
  IniFree();
  Put("[S]\nk=3\nbad\n");
  EXPECT_EQ(Get(file, "S", "k"), "<default>");
  Put("[S]\nk=3\n");
  EXPECT_EQ(Get(file, "S", "k"), "3");

  IniFree();
  Put("[S]\nk=4\n");
  MemFailAfter(1);  // the key after the section
  EXPECT_EQ(Get(file, "S", "k"), "<default>");
  EXPECT_EQ(Get(file, "S", "k"), "4");
}

TEST_F(IniTest, GetStringCopiesFixedLength) {
  std::string file = Put("[S]\nshort=abc\nexact=abcdefgh\nlong=abcdefghij\n");
  struct Case {
    const char* key;
    size_t length;
    std::string bytes;  // the first 8 bytes of out
  } cases[] = {
      {"short", 3, std::string("abc\0\0\0\0\0", 8)},
      {"exact", 8, "abcdefgh"},
      {"long", 10, "abcdefgh"},
      {"missing", 7, std::string("default", 7) + std::string(1, '\0')},
  };
  for (const Case& c : cases) {
    char out[10];
    std::memset(out, 'Z', sizeof out);
    EXPECT_EQ(IniGetString("S", c.key, "default", out, 8, file.c_str()), c.length) << c.key;
    EXPECT_EQ(std::string(out, 8), c.bytes) << c.key;
    EXPECT_EQ(std::string(out + 8, 2), "ZZ") << c.key << ": nothing beyond outSize";
  }
  char out[4];
  EXPECT_EQ(IniGetString("S", "k", "default", out, 4, dir.File("missing").c_str()), 7u);
  EXPECT_EQ(std::string(out, 4), "defa");
}

TEST_F(IniTest, GetIntConvertsDecimal) {
  std::string file = Put(
      "[S]\na=42\nb=  -17x\nc=+5\nd=abc\ne=\nf=99999999999\ng=-99999999999\nh=\t7\ni=0x10\n");
  struct Case {
    const char* key;
    int expected;
  } cases[] = {{"a", 42}, {"b", -17}, {"c", 5}, {"d", 0},  {"e", 0},        {"f", INT_MAX},
               {"g", INT_MIN}, {"h", 7}, {"i", 0}, {"missing", -9}};
  for (const Case& c : cases) EXPECT_EQ(IniGetInt("S", c.key, -9, file.c_str()), c.expected) << c.key;
  EXPECT_EQ(IniGetInt("S", "a", -9, dir.File("missing").c_str()), -9);
}

struct WriteCase {
  const char* what;
  std::string before;
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

TEST_F(IniTest, WriterLayout) {
  const WriteCase cases[] = {
      {"every rule of the layout",
       "; top comment\njunk\n  [Kestrix State] trailing\nMode = Text ; inline\nResolution=Low\nempty=\n"
       "\n; section comment\n   indented=1\n   ; indented comment\n[Other]\nMode=Text\n",
       "Kestrix State", "Mode", "Hex",
       "  \n[Kestrix State]\nMode = Hex\nResolution = Low\n\n; section comment   \n   indented = 1   "
       "\n[Other]\nMode = Text"},
      {"every section of the name, every occurrence of the key", "[S]\nk=1\nk=2\n[T]\nk=3\n[S]\nk=4\n", "S",
       "k", "9", "\n[S]\nk = 9\nk = 9\n[T]\nk = 3\n[S]\nk = 9"},
      {"empty new value is written", "[S]\nk=1\n", "S", "k", "", "\n[S]\nk = "},
      {"empty old value is replaced", "[S]\nk=\n", "S", "k", "v", "\n[S]\nk = v"},
      {"section name compared exactly", "[kestrix state]\nMode=Text\n", "Kestrix State", "Mode", "Hex",
       "\n[kestrix state]\nMode = Text"},
      {"key compared exactly", "[Kestrix State]\nmode=Text\n", "Kestrix State", "Mode", "Hex",
       "\n[Kestrix State]\nmode = Text"},
      {"indented key is not the key", "[S]\n  k=1\n", "S", "k", "2", "\n[S]  \n  k = 1"},
      {"raw header name kept, trimmed name matched", "[ S  ]\nk=1\n", " S", "k", "2", "\n[ S  ]\nk = 2"},
      {"missing key is not added", "[S]\na=1\n", "S", "k", "2", "\n[S]\na = 1"},
      {"missing section is not created", "[S]\nk=1\n", "T", "k", "2", "\n[S]\nk = 1"},
      {"CR LF file", "[S]\r\nk=1\r\n\r\n", "S", "k", "2", "\n[S]\nk = 2\n"},
  };
  for (const WriteCase& c : cases) {
    std::string file = Put(c.before);
    EXPECT_EQ(IniWriteString(file.c_str(), c.section, c.key, c.value), 0) << c.what;
    EXPECT_EQ(dir.Read("sel.ini"), c.after) << c.what;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"sel.ini"}) << c.what << ": no temporary left";
  }
}

TEST_F(IniTest, RewriteOfARewriteIsIdentical) {
  std::string file = Put("[Kestrix State]\nMode=Text\n\n; c\nResolution=Low\n\n[B]\nx=1\n");
  ASSERT_EQ(IniWriteString(file.c_str(), "Kestrix State", "Mode", "Hex"), 0);
  std::string first = dir.Read("sel.ini");
  EXPECT_EQ(first, "\n[Kestrix State]\nMode = Hex\n\n; c\nResolution = Low\n\n[B]\nx = 1");
  ASSERT_EQ(IniWriteString(file.c_str(), "Kestrix State", "Mode", "Hex"), 0);
  EXPECT_EQ(dir.Read("sel.ini"), first);
  // The reader sees the written values.
  EXPECT_EQ(Get(file, "Kestrix State", "Mode"), "Hex");
  EXPECT_EQ(Get(file, "B", "x"), "1");
}

TEST_F(IniTest, WriterFailuresKeepTheOriginal) {
  // Missing file: nothing is created.
  EXPECT_EQ(IniWriteString(dir.File("sel.ini").c_str(), "S", "k", "v"), kIniCannotOpen);
  EXPECT_TRUE(dir.Names().empty());

  // Malformed line after the key: the original stays byte for byte.
  const std::string malformed[] = {"[S]\nk=1\nno equals here\n", "[S]\nk=1\n[T;x]\n", "[S]\nk=1\n = 2\n"};
  for (const std::string& before : malformed) {
    std::string file = Put(before);
    EXPECT_EQ(IniWriteString(file.c_str(), "S", "k", "2"), kIniMalformed) << before;
    EXPECT_EQ(dir.Read("sel.ini"), before);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"sel.ini"}) << "no temporary left";
  }
}

TEST_F(IniTest, WriterKeepsPermissionsAndLinks) {
  std::string file = Put("[S]\nk=1\n");
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  ASSERT_EQ(IniWriteString(file.c_str(), "S", "k", "2"), 0);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // Through a symbolic link the target is rewritten and the link stays.
  std::string link = dir.File("link.ini");
  ASSERT_EQ(::symlink("sel.ini", link.c_str()), 0);
  ASSERT_EQ(IniWriteString(link.c_str(), "S", "k", "3"), 0);
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(dir.Read("sel.ini"), "\n[S]\nk = 3");
}

// A directory no new file can be made in, and a file this process may not
// write: the writer fails and leaves both as they were.
TEST_F(IniTest, WriterLeavesWhatItMayNotReplace) {
  const std::string before = "[S]\nk=1\n";
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  ASSERT_EQ(::mkdir(dir.File("locked").c_str(), 0755), 0);
  dir.Write("locked/sel.ini", before);
  ASSERT_EQ(::chmod(dir.File("locked/sel.ini").c_str(), 0666), 0);
  dir.Write("sel.ini", before);
  ASSERT_EQ(::chmod(dir.File("sel.ini").c_str(), 0444), 0);
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(dir.File("locked").c_str(), 0555), 0);
  }
  for (const char* name : {"locked/sel.ini", "sel.ini"}) {
    const std::string file = dir.File(name);
    EXPECT_TRUE(RunAsOrdinaryUser([&] { return IniWriteString(file.c_str(), "S", "k", "2") == kIniCannotOpen; }))
        << name;
    EXPECT_EQ(dir.Read(name), before) << name;
  }
  ::chmod(dir.File("locked").c_str(), 0755);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"locked", "sel.ini"}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("locked")), {}), 1);
}

}  // namespace
