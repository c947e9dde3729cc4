/*
 * Runs the INI reader and writer on small files in a scratch directory and compares result codes,
 * values and exact bytes. Look-ups go through one process-wide cache that still answers after the
 * file on disk has changed, so tests that rewrite sel.ini call IniFree before they read it again.
 * Writer tests look at each outcome from two sides: the raw bytes left on disk, and the settings a
 * fresh parse gives before and after the write. Directory listings show that neither a successful
 * nor a failed write leaves a temporary file behind.
 */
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

// The cache and the allocation failure counter outlive a test object, so both are reset here;
// otherwise one test's parse or a pending failure would leak into the next.
class IniTest : public ::testing::Test {
 protected:
  void SetUp() override { IniFree(); }
  void TearDown() override {
    IniFree();
    MemFailAfter(-1);
  }
  // The name is the same on every call, so a parse cached from earlier contents still matches the
  // returned path. Call IniFree between a look-up and the next Put unless the stale answer is what
  // the test wants.
  std::string Put(const std::string& bytes) {
    dir.Write("sel.ini", bytes);
    return dir.File("sel.ini");
  }
  // Returns "<default>" both for a missing key and for a file that does not parse, which keeps
  // either apart from an empty value. IniGetString writes no terminator when the value fills the
  // buffer; 300 bytes leave room beyond the longest value used here, 253 characters.
  std::string Get(const std::string& file, const char* section, const char* key) {
    char out[300];
    IniGetString(section, key, "<default>", out, sizeof out, file.c_str());
    return out;
  }
  ScratchDir dir;
};

// The pointers are borrowed: expected may point into a local string of the test, which must
// outlive the table.
struct LookupCase {
  const char* what;
  std::string file;
  const char* section;
  const char* key;
  const char* expected;
};

TEST_F(IniTest, ReaderSyntax) {
  // "k=" and 253 characters make 255, exactly one read. Anything further on the same line is
  // parsed as the next line, so "b=2" becomes a setting while "yy", having no =, spoils the whole
  // file.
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
    // Every case reuses the path of the one before it, so without this the second case would be
    // answered from the first file's parse.
    IniFree();
    EXPECT_EQ(Get(Put(c.file), c.section, c.key), c.expected) << c.what;
  }
}

TEST_F(IniTest, LoadResults) {
  EXPECT_EQ(IniLoad(dir.File("missing.ini").c_str()), kIniCannotOpen);
  // Only regular files are read: a FIFO would block, a device never end.
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  // The scratch directory itself stands for the case of a directory given as the file.
  for (const std::string& name : {dir.path(), dir.File("fifo"), std::string("/dev/zero")}) {
    EXPECT_EQ(IniLoad(name.c_str()), kIniCannotOpen) << name;
    // The writer refuses the same names with the same code as the loader.
    EXPECT_EQ(IniWriteString(name.c_str(), "S", "k", "v"), kIniCannotOpen) << name;
  }
  EXPECT_EQ(IniLoad(Put("[S]\nbad\n").c_str()), kIniMalformed);
  // A failed load leaves no file name in the cache, so a later look-up cannot take the partial
  // parse for a complete one.
  EXPECT_EQ(IniCacheInstance().cachedFile, "");
  EXPECT_EQ(IniLoad(Put("no header\n").c_str()), kIniMalformed);
  std::string file = Put("[S]\nk=1\n[T]\n");
  EXPECT_EQ(IniLoad(file.c_str()), 0);
  EXPECT_EQ(IniCacheInstance().cachedFile, file);
  // A section without keys is kept, so [T] counts. This is an ASSERT because the next line indexes
  // the vector.
  ASSERT_EQ(IniCacheInstance().sections.size(), 2u);
  EXPECT_EQ(IniCacheInstance().sections[0].keys.size(), 1u);
  std::string value;
  // IniLookup takes no file name: it searches whatever the last successful IniLoad left in the
  // cache. "k" exists in [S] only, and the search does not go on into other sections.
  EXPECT_EQ(IniLookup("T", "k", &value), kIniNotFound);
  EXPECT_EQ(IniLookup("s", "K", &value), 0);
  EXPECT_EQ(value, "1");
}

TEST_F(IniTest, CacheHoldsOnlyCompleteParses) {
  std::string file = Put("[S]\nk=1\n");
  EXPECT_EQ(Get(file, "S", "k"), "1");
  Put("[S]\nk=2\n");
  // The old value is the expected one: the cache is matched by file name and does not notice new
  // contents.
  EXPECT_EQ(Get(file, "S", "k"), "1") << "served from the cache";
  IniFree();
  EXPECT_EQ(Get(file, "S", "k"), "2");

  // A failed parse is not cached: the next look-up reads the file again.
  IniFree();
  // From here to the look-up of 3 there is deliberately no IniFree; only the failed parse leaving
  // nothing cached makes the second look-up see the new file.
  Put("[S]\nk=3\nbad\n");
  EXPECT_EQ(Get(file, "S", "k"), "<default>");
  Put("[S]\nk=3\n");
  EXPECT_EQ(Get(file, "S", "k"), "3");

  IniFree();
  Put("[S]\nk=4\n");
  // One allocation succeeds and the second fails, so the parse breaks off with a section but
  // without its key.
  MemFailAfter(1);  // the key after the section
  EXPECT_EQ(Get(file, "S", "k"), "<default>");
  // Works with neither IniFree nor a reset of the counter: the failure strikes once, and the
  // partial parse was dropped. Had it been kept, the section without its key would give
  // "<default>" again.
  EXPECT_EQ(Get(file, "S", "k"), "4");
}

// The output is a fixed-size field, not a C string: short values are padded with zeros to outSize,
// and a value that fills it has no terminator. The result is the full length before cutting, so
// "abcdefghij" into 8 bytes stores "abcdefgh" and returns 10. A caller detects a cut by a result
// above outSize.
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
    // Two bytes longer than the size passed below, and filled with a letter no case contains, so
    // both missing padding and a write past the end show up.
    char out[10];
    std::memset(out, 'Z', sizeof out);
    EXPECT_EQ(IniGetString("S", c.key, "default", out, 8, file.c_str()), c.length) << c.key;
    EXPECT_EQ(std::string(out, 8), c.bytes) << c.key;
    EXPECT_EQ(std::string(out + 8, 2), "ZZ") << c.key << ": nothing beyond outSize";
  }
  // An unreadable file takes the same path as a missing key: the default is cut to 4 bytes and its
  // full length, 7, is returned. Reading out needs an explicit length, as no zero follows.
  char out[4];
  EXPECT_EQ(IniGetString("S", "k", "default", out, 4, dir.File("missing").c_str()), 7u);
  EXPECT_EQ(std::string(out, 4), "defa");
}

TEST_F(IniTest, GetIntConvertsDecimal) {
  std::string file = Put(
      "[S]\na=42\nb=  -17x\nc=+5\nd=abc\ne=\nf=99999999999\ng=-99999999999\nh=\t7\ni=0x10\n");
  // Conversion takes an optional sign and digits and stops at the first other character: "-17x"
  // gives -17 and "0x10" gives 0. Numbers outside int are held at INT_MAX or INT_MIN instead of
  // wrapping.
  struct Case {
    const char* key;
    int expected;
  } cases[] = {{"a", 42}, {"b", -17}, {"c", 5}, {"d", 0},  {"e", 0},        {"f", INT_MAX},
               {"g", INT_MIN}, {"h", 7}, {"i", 0}, {"missing", -9}};
  // The default is -9, not 0, to tell a missing key from one that is present without a number:
  // "abc" and the empty value give 0.
  for (const Case& c : cases) EXPECT_EQ(IniGetInt("S", c.key, -9, file.c_str()), c.expected) << c.key;
  EXPECT_EQ(IniGetInt("S", "a", -9, dir.File("missing").c_str()), -9);
}

// before and after are whole files, compared byte for byte, so a change in spacing, comments or
// line ends fails the case as well.
struct WriteCase {
  const char* what;
  std::string before;
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

// Every section and key as the reader sees them, in file order.
std::vector<std::string> Settings(const std::string& file) {
  // Forces a parse from disk; a cached one would show the state before the write.
  IniFree();
  std::vector<std::string> out;
  // Real entries start with "[", so this single entry cannot be confused with the settings of a
  // readable file.
  if (IniLoad(file.c_str()) != 0) return {"<malformed>"};
  for (const IniSection& s : IniCacheInstance().sections)
    for (const IniEntry& e : s.keys) out.push_back("[" + s.name + "] " + e.name + "=" + e.value);
  IniFree();
  return out;
}

// What the reader should see after writing: the same, with the value of
// every occurrence of the key in a section of exactly that name replaced.
std::vector<std::string> SettingsAfterWrite(const std::string& file, const char* section, const char* key,
                                            const char* value) {
  IniFree();
  std::vector<std::string> out;
  if (IniLoad(file.c_str()) != 0) return {"<malformed>"};
  // Names are compared with ==, unlike look-ups, which ignore case: the writer must leave mode
  // alone when asked for Mode, even though a reader would find it.
  for (const IniSection& s : IniCacheInstance().sections)
    for (const IniEntry& e : s.keys)
      out.push_back("[" + s.name + "] " + e.name + "=" + (s.name == section && e.name == key ? value : e.value));
  IniFree();
  return out;
}

TEST_F(IniTest, WriterChangesOnlyTheValue) {
  const std::string x250(250, 'x');
  // "k=", 252 characters and the line end make 255, so this is a value that still fits one read
  // together with its newline. With 253 the read is full before the newline.
  const std::string x252(252, 'x');
  const std::string x253(253, 'x');
  const std::string y253(253, 'y');
  // With the CR that follows them in the case below, 254 blanks fill one read of 255, so the text
  // after the CR is parsed as a line of its own although no newline stands there.
  const std::string blanks254(254, ' ');
  const WriteCase cases[] = {
      {"comments, text after ], lines before the header, spacing and empty values stay",
       "; top comment\njunk\n  [Kestrix State] trailing\nMode = Text ; inline\nResolution=Low\nempty=\n"
       "\n; section comment\n   indented=1\n   ; indented comment\n[Other]\nMode=Text\n",
       "Kestrix State", "Mode", "Hex",
       "; top comment\njunk\n  [Kestrix State] trailing\nMode = Hex ; inline\nResolution=Low\nempty=\n"
       "\n; section comment\n   indented=1\n   ; indented comment\n[Other]\nMode=Text\n"},
      {"every section of the name, every occurrence of the key", "[S]\nk=1\nk=2\n[T]\nk=3\n[S]\nk=4\n", "S",
       "k", "9", "[S]\nk=9\nk=9\n[T]\nk=3\n[S]\nk=9\n"},
      {"empty new value", "[S]\nk=1\n", "S", "k", "", "[S]\nk=\n"},
      {"empty old value", "[S]\nk=\n", "S", "k", "v", "[S]\nk=v\n"},
      {"empty old value before a comment", "[S]\nk =   ; c\n", "S", "k", "v", "[S]\nk =   v; c\n"},
      {"white space after the value stays", "[S]\nk=a\t;c\r\n", "S", "k", "bb", "[S]\nk=bb\t;c\r\n"},
      {"a value that holds ';' keeps its comment", "[S]\nv=a;b ;c\nk=1\n", "S", "k", "2",
       "[S]\nv=a;b ;c\nk=2\n"},
      {"a key that holds ';' keeps the comment after it", "[S]\nk=1\nx;y=2 ;c\n", "S", "k", "3",
       "[S]\nk=3\nx;y=2 ;c\n"},
      {"section name compared exactly", "[kestrix state]\nMode=Text\n", "Kestrix State", "Mode", "Hex",
       "[kestrix state]\nMode=Text\n"},
      {"key compared exactly", "[Kestrix State]\nmode=Text\n", "Kestrix State", "Mode", "Hex",
       "[Kestrix State]\nmode=Text\n"},
      {"indented key is not the key", "[S]\n  k=1\n", "S", "k", "2", "[S]\n  k=1\n"},
      {"indented key named with its blanks", "[S]\n  k=1\n", "S", "  k", "2", "[S]\n  k=2\n"},
      {"raw header name kept, trimmed name matched", "[ S  ]\nk=1\n", " S", "k", "2", "[ S  ]\nk=2\n"},
      {"missing key is not added", "[S]\na=1\n", "S", "k", "2", "[S]\na=1\n"},
      {"missing section is not created", "[S]\nk=1\n", "T", "k", "2", "[S]\nk=1\n"},
      {"CR LF file", "[S]\r\nk=1\r\n\r\n", "S", "k", "2", "[S]\r\nk=2\r\n\r\n"},
      {"no line end at the end", "[S]\nk=1", "S", "k", "22", "[S]\nk=22"},
      {"a blank read ending in a lone CR", "[S]\n" + blanks254 + "\r  k=1\n", "S", "  k", "2",
       "[S]\n" + blanks254 + "\r  k=2\n"},
      {"a long line after the key keeps its blanks", "[S]\nk=1\nj=" + x250 + "\n   i=1\n", "S", "k", "v",
       "[S]\nk=v\nj=" + x250 + "\n   i=1\n"},
      // A line longer than one read: the rest is read on its own, so it goes
      // on a line of its own when the value shrinks.
      {"a longer line read in pieces", "[S]\nk=" + x253 + "b=2\n", "S", "k", "v", "[S]\nk=v\nb=2\n"},
      {"a value growing to the longest line", "[S]\nk=1\n", "S", "k", x252.c_str(), "[S]\nk=" + x252 + "\n"},
      {"a value of the same length in a longer line", "[S]\nk=" + x253 + "b=2\n", "S", "k", y253.c_str(),
       "[S]\nk=" + y253 + "b=2\n"},
  };
  for (const WriteCase& c : cases) {
    std::string file = Put(c.before);
    // Must be worked out before the write, while the file still holds its old contents.
    const std::vector<std::string> expected = SettingsAfterWrite(file, c.section, c.key, c.value);
    // 0 is also the result when the section or key is not there; the file then simply stays as it
    // was.
    EXPECT_EQ(IniWriteString(file.c_str(), c.section, c.key, c.value), 0) << c.what;
    EXPECT_EQ(dir.Read("sel.ini"), c.after) << c.what;
    EXPECT_EQ(Settings(file), expected) << c.what;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"sel.ini"}) << c.what << ": no temporary left";
  }
}

// The files a first fuzzing run found the old writer to spoil, and a few
// more of the kind: after each write every setting reads back as it was,
// except the one written.
TEST_F(IniTest, RewriteKeepsEverySetting) {
  // An array, because the text holds a zero byte: a string built from a plain pointer would stop
  // at "Mode=T". Its use below takes sizeof less 1, which keeps that byte and drops the closing
  // one.
  static constexpr char kWithNul[] = "[Kestrix State]\nMode=T\0xt\nInfoWindow=\x1A\n";
  // Several files place a setting where a read ends. "j=" and 253 characters fill one read, so the
  // "Mode=1" behind them is a second Mode in the section and is replaced too.
  const std::string files[] = {
      "[Kestrix State]\nMode=Text ; Hex or Text\nResolution=Low\n[Other]\nv=a;b ;c\n",
      "[S]\nx;y=2 ;c\nMode=Text\n",
      "[Kestrix State]\r\n\r\n\r   Mode=1\r\n\r\n",
      "[Kestrix State]\n" + std::string(254, ' ') + "\r   Mode=Text\nMode=1\n",
      "[Kestrix State]\nMode=" + std::string(248, 'v') + "\n          InfoWindow=Visible\n",
      "[Kestrix State]\nMode=Text\nj=" + std::string(253, 'q') + "Mode=1\n",
      "\xEF\xBB\xBF[Kestrix State]\nMode=Text\n[Kestrix State]\nMode=Hex\nmode=x\n",
      std::string(kWithNul, sizeof kWithNul - 1),
  };
  for (const std::string& before : files) {
    std::string file = Put(before);
    // The file is not put back between values, so each write starts from the previous result: the
    // value first changes, then shrinks to nothing, then grows from empty.
    for (const char* value : {"Hex", "", "Text"}) {
      const std::vector<std::string> expected = SettingsAfterWrite(file, "Kestrix State", "Mode", value);
      // Without this check a malformed file would pass, as both lists would hold the same
      // "<malformed>" entry.
      ASSERT_NE(expected, std::vector<std::string>{"<malformed>"}) << before;
      EXPECT_EQ(IniWriteString(file.c_str(), "Kestrix State", "Mode", value), 0) << before;
      EXPECT_EQ(Settings(file), expected) << before << " / " << value;
    }
  }
}

TEST_F(IniTest, RewriteWithTheSameValueLeavesTheFile) {
  std::string file = Put("[Kestrix State]\nMode = Hex\n");
  // A replacement by a new file would show as a different inode number even if the bytes were
  // equal.
  struct stat before {}, after {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  ASSERT_EQ(IniWriteString(file.c_str(), "Kestrix State", "Mode", "Hex"), 0);
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "not replaced";
  EXPECT_EQ(dir.Read("sel.ini"), "[Kestrix State]\nMode = Hex\n");
}

TEST_F(IniTest, WriterFailuresKeepTheOriginal) {
  // Missing file: nothing is created.
  EXPECT_EQ(IniWriteString(dir.File("sel.ini").c_str(), "S", "k", "v"), kIniCannotOpen);
  // Has to come before the first Put, while the directory is still empty.
  EXPECT_TRUE(dir.Names().empty());

  const std::string x252(252, 'x');
  // "k=" and 254 characters make 256, one more than a read. The 252 used beside it fits in a bare
  // line, but not with " ; comment" after it.
  const std::string x254(254, 'x');
  // A value that cannot be stored gives kIniCannotOpen, the same code as a file that cannot be
  // opened. In several malformed cases the bad line comes after the key, so the writer must have
  // parsed to the end before it replaces anything.
  struct Case {
    std::string before;
    const char* value;
    int result;
  } cases[] = {
      // What the reader calls malformed, wherever it is.
      {"[S]\nk=1\nno equals here\n", "2", kIniMalformed},
      {"[S]\nk=1\n[T;x]\n", "2", kIniMalformed},
      {"[S]\nk=1\n = 2\n", "2", kIniMalformed},
      {"[S]\nk=1\n[T\n", "2", kIniMalformed},
      {"k=1\n\nj=2\n", "2", kIniMalformed},  // no header at all
      {"", "2", kIniMalformed},
      {"\n  \n; c\n", "2", kIniMalformed},
      // Values the reader would not give back as they are.
      {"[S]\nk=1\n", "a;b", kIniCannotOpen},
      {"[S]\nk=1\n", "a=b", kIniCannotOpen},
      {"[S]\nk=1\n", "a\nb", kIniCannotOpen},
      {"[S]\nk=1\n", "a\rb", kIniCannotOpen},
      {"[S]\nk=1\n", " a", kIniCannotOpen},
      {"[S]\nk=1\n", "a ", kIniCannotOpen},
      {"[S]\nk=1\n", "a\t", kIniCannotOpen},
      // A line that would no longer be one read.
      {"[S]\nk=1\n", x254.c_str(), kIniCannotOpen},
      {"[S]\nk=1 ; comment\n", x252.c_str(), kIniCannotOpen},
  };
  for (const Case& c : cases) {
    std::string file = Put(c.before);
    EXPECT_EQ(IniWriteString(file.c_str(), "S", "k", c.value), c.result) << c.before << " / " << c.value;
    EXPECT_EQ(dir.Read("sel.ini"), c.before);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"sel.ini"}) << "no temporary left";
  }
}

TEST_F(IniTest, WriterKeepsPermissionsAndLinks) {
  std::string file = Put("[S]\nk=1\n");
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  ASSERT_EQ(IniWriteString(file.c_str(), "S", "k", "2"), 0);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask drops the file type bits, leaving the permissions and the set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // A symbolic link is neither read nor written through.
  std::string link = dir.File("link.ini");
  // The relative target is resolved from the link's own directory, so it names the file written
  // above.
  ASSERT_EQ(::symlink("sel.ini", link.c_str()), 0);
  EXPECT_EQ(IniWriteString(link.c_str(), "S", "k", "3"), kIniCannotOpen);
  // lstat describes the link itself; stat would follow it and report a regular file.
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // Still 2 from the first write, so the 3 did not reach the target through the link.
  EXPECT_EQ(dir.Read("sel.ini"), "[S]\nk=2\n");
}

// A directory no new file can be made in, and a file this process may not
// write: the writer fails and leaves both as they were.
TEST_F(IniTest, WriterLeavesWhatItMayNotReplace) {
  const std::string before = "[S]\nk=1\n";
  // Opens the scratch directory to other users, so for sel.ini the file's own mode is the only
  // obstacle.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  ASSERT_EQ(::mkdir(dir.File("locked").c_str(), 0755), 0);
  dir.Write("locked/sel.ini", before);
  // Writable by everyone, so that here the directory alone stands in the way.
  ASSERT_EQ(::chmod(dir.File("locked/sel.ini").c_str(), 0666), 0);
  dir.Write("sel.ini", before);
  ASSERT_EQ(::chmod(dir.File("sel.ini").c_str(), 0444), 0);
  // A directory owned by root with mode 0755 already keeps other users from adding files. When the
  // tests run as an ordinary user, that user owns the directory and must lose the write bit.
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(dir.File("locked").c_str(), 0555), 0);
  }
  for (const char* name : {"locked/sel.ini", "sel.ini"}) {
    const std::string file = dir.File(name);
    // Permission bits do not stop root, so the write goes through RunAsOrdinaryUser, and the
    // comparison is made inside the call so that only a bool has to come back.
    EXPECT_TRUE(RunAsOrdinaryUser([&] { return IniWriteString(file.c_str(), "S", "k", "2") == kIniCannotOpen; }))
        << name;
    EXPECT_EQ(dir.Read(name), before) << name;
  }
  ::chmod(dir.File("locked").c_str(), 0755);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"locked", "sel.ini"}));
  // One entry, the original file: no temporary was left inside the locked directory either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("locked")), {}), 1);
}

}  // namespace
