#include "res/string_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/mem.h"
#include "res/config.h"
#include "support/scratch_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Set32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t Sum(const Bytes& b) {
  uint16_t s = 0;
  for (size_t i = 0; i + 1 < b.size(); i += 2) s = static_cast<uint16_t>(s + (b[i] | (b[i + 1] << 8)));
  return s;
}
// Sets the word at byte `at` so that the word sum of the image is 0.
void BalanceAt(Bytes& b, size_t at) {
  b[at] = b[at + 1] = 0;
  uint16_t need = static_cast<uint16_t>(0x10000 - Sum(b));
  b[at] = static_cast<uint8_t>(need);
  b[at + 1] = static_cast<uint8_t>(need >> 8);
}
void Balance(Bytes& b) {
  b.push_back(0);
  b.push_back(0);
  BalanceAt(b, b.size() - 2);
}

// A valid string file image of the given texts, with a balancing word.
Bytes Image(const std::vector<std::u16string>& texts) {
  Bytes b;
  auto n = static_cast<uint32_t>(texts.size());
  Put32(b, n);
  uint32_t offset = 4 + 8 * n;
  for (const auto& t : texts) {
    Put32(b, offset);
    offset += 2 * static_cast<uint32_t>(t.size() + 1);
  }
  for (const auto& t : texts) Put32(b, static_cast<uint32_t>(t.size() + 1));
  for (const auto& t : texts) {
    for (char16_t u : t) {
      b.push_back(static_cast<uint8_t>(u));
      b.push_back(static_cast<uint8_t>(u >> 8));
    }
    b.push_back(0);
    b.push_back(0);
  }
  Balance(b);
  return b;
}

size_t OffsetAt(uint32_t i) { return 4 + 4 * i; }
size_t LengthAt(uint32_t n, uint32_t i) { return 4 + 4 * n + 4 * i; }

class StringTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.path().empty());
    dir_ = scratch_.path();
    StringTableInit(&table_);
  }
  void TearDown() override {
    MemFailAfter(-1);
    StringTableFree(&table_);
  }
  std::u16string Write(const Bytes& bytes, const std::string& name = "t.str") {
    scratch_.Write(name, std::string(bytes.begin(), bytes.end()));
    std::string path = scratch_.File(name);
    return std::u16string(path.begin(), path.end());
  }
  int Load(const Bytes& bytes, uint32_t expected = 0) {
    std::u16string path = Write(bytes);
    return StringTableLoad(&table_, path.c_str(), expected);
  }
  void ExpectEmpty() {
    EXPECT_EQ(table_.Count(), 0u);
    EXPECT_FALSE(table_.FileOpen());
    EXPECT_FALSE(table_.Loaded());
    EXPECT_TRUE(table_.Path().empty());
    EXPECT_EQ(StringTableGet(&table_, 0), nullptr);
  }

  ScratchDir scratch_;
  std::string dir_;
  StringTable table_;
};

const std::vector<std::u16string> kTexts = {u"Kestrix Ver 1.1.1", u"", u"second", u"x"};

TEST_F(StringTableTest, LoadsAndReadsLazilyThenPreloaded) {
  ASSERT_EQ(Load(Image(kTexts)), kStrOk);
  EXPECT_EQ(table_.Count(), 4u);
  EXPECT_TRUE(table_.FileOpen());
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(table_.Decoded(i), nullptr);
  EXPECT_EQ(std::u16string(StringTableGet(&table_, 2)), u"second");
  EXPECT_EQ(std::u16string(StringTableGet(&table_, 1)), u"");  // length 1: empty
  EXPECT_EQ(StringTableGet(&table_, 4), nullptr);                // n = count
  ASSERT_EQ(StringTablePreload(&table_), kStrOk);
  ASSERT_NE(table_.Block(), nullptr);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(std::u16string(StringTableGet(&table_, i)), kTexts[i]);
    EXPECT_EQ(table_.Decoded(i), table_.Block() + (table_.Offset(i) - table_.Offset(0)) / 2);
  }
  EXPECT_EQ(StringTablePreload(&table_), kStrOk);  // already preloaded
}

struct LoadCase {
  const char* name;
  Bytes image;
  uint32_t expected;
  int result;
};

std::vector<LoadCase> MalformedCases() {
  std::vector<LoadCase> cases;
  Bytes good = Image(kTexts);
  {
    Bytes b = good;
    b[good.size() - 4] ^= 1;  // a string unit changed, sum no longer 0
    cases.push_back({"word sum", b, 0, kStrWordSum});
  }
  {
    Bytes b(4, 0);
    cases.push_back({"count 0", b, 0, kStrCountZero});
    cases.push_back({"count 0, expected 5", b, 5, kStrCountMismatch});
  }
  cases.push_back({"count differs from expected", good, 5, kStrCountMismatch});
  cases.push_back({"count equals expected", good, 4, kStrOk});
  cases.push_back({"N=1 offset 12", Image({u"a"}), 0, kStrOk});
  {
    Bytes b = Image({u"a"});
    Set32(b, OffsetAt(0), 16);  // N = 1: must be 12
    BalanceAt(b, b.size() - 2);
    cases.push_back({"N=1 offset 16", b, 0, kStrBadTable});
  }
  {
    Bytes b = Image({u"ab", u"c"});
    Set32(b, OffsetAt(1), 4 + 16 + 6 + 1);  // odd, yet the rest right
    BalanceAt(b, b.size() - 2);
    cases.push_back({"odd offset", b, 0, kStrBadTable});
  }
  {
    Bytes b = Image({u"ab", u"c", u"d"});
    Set32(b, OffsetAt(2), 4 + 24 + 6 + 4 + 2);  // gap of one unit
    BalanceAt(b, b.size() - 2);
    cases.push_back({"gap", b, 0, kStrBadTable});
    Set32(b, OffsetAt(2), 4 + 24 + 6 + 2);  // overlap of one unit
    BalanceAt(b, b.size() - 2);
    cases.push_back({"overlap", b, 0, kStrBadTable});
  }
  {
    // offset[0] + 2 * length[0] wraps around in 32 bits onto offset[1].
    Bytes b = Image({u"ab", u"c"});
    Set32(b, LengthAt(2, 0), 0x80000003);
    BalanceAt(b, b.size() - 2);
    cases.push_back({"length overflowing 32 bits", b, 0, kStrBadTable});
  }
  {
    Bytes b = Image({u"", u"c"});
    Set32(b, LengthAt(2, 0), 0);  // no room for the terminator
    Set32(b, OffsetAt(1), 4 + 16);
    BalanceAt(b, b.size() - 2);
    cases.push_back({"length 0", b, 0, kStrBadTable});
  }
  {
    Bytes b = {0, 0};  // too short for the count
    cases.push_back({"no count", b, 0, kStrRead});
  }
  {
    // Truncated inside the offset table: the half offset balances the sum.
    Bytes b(good.begin(), good.begin() + static_cast<long>(OffsetAt(2) + 2));
    BalanceAt(b, b.size() - 2);
    cases.push_back({"truncated in offsets", b, 0, kStrRead});
  }
  {
    Bytes b(good.begin(), good.begin() + static_cast<long>(LengthAt(4, 3) + 2));
    BalanceAt(b, b.size() - 2);
    cases.push_back({"truncated in lengths", b, 0, kStrRead});
  }
  {
    // Truncated in the offsets after an odd offset: the odd one is met first.
    Bytes b(good.begin(), good.begin() + static_cast<long>(OffsetAt(2) + 2));
    Set32(b, OffsetAt(1), 41);
    BalanceAt(b, b.size() - 2);
    cases.push_back({"odd offset before truncation", b, 0, kStrBadTable});
  }
  {
    Bytes b;
    Put32(b, 0xFFFFFFFF);  // a count no file of this size can hold
    Put32(b, 0);
    Balance(b);
    cases.push_back({"huge count", b, 0, kStrRead});
  }
  {
    Bytes b = good;
    b.push_back(0x5A);  // odd trailing byte is not summed
    cases.push_back({"odd trailing byte", b, 0, kStrOk});
  }
  {
    Bytes b = good;
    b.insert(b.end(), {1, 2, 0xFD, 0xFD});  // bytes after the strings count
    BalanceAt(b, b.size() - 2);
    cases.push_back({"trailing words", b, 0, kStrOk});
  }
  return cases;
}

TEST_F(StringTableTest, LoadResultsOfMalformedFiles) {
  for (const LoadCase& c : MalformedCases()) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Sum(c.image), c.result == kStrWordSum ? Sum(c.image) : 0);
    EXPECT_EQ(Load(c.image, c.expected), c.result);
    if (c.result != kStrOk) ExpectEmpty();
  }
}

TEST_F(StringTableTest, AnySingleChangedWordFailsTheWordSum) {
  Bytes good = Image(kTexts);
  for (size_t at = 0; at + 1 < good.size(); at += 2) {
    Bytes b = good;
    b[at] = static_cast<uint8_t>(b[at] + 1);
    ASSERT_EQ(Load(b), kStrWordSum) << "word at byte " << at;
  }
}

TEST_F(StringTableTest, PathAndOpenFailures) {
  EXPECT_EQ(StringTableLoad(&table_, nullptr, 0), kStrNoPath);
  EXPECT_EQ(StringTableLoad(&table_, u"", 0), kStrNoPath);
  std::u16string missing = std::u16string(dir_.begin(), dir_.end()) + u"/missing.str";
  EXPECT_EQ(StringTableLoad(&table_, missing.c_str(), 0), kStrOpen);
  // Only a regular file is read: opening a FIFO would wait for a writer.
  const std::string fifo = dir_ + "/fifo.str";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& name : {dir_, fifo, std::string("/dev/zero")}) {
    std::u16string path(name.begin(), name.end());
    EXPECT_EQ(StringTableLoad(&table_, path.c_str(), 0), kStrOpen) << name;
  }
  // A unit without an 8-bit form cannot name a file.
  EXPECT_EQ(StringTableLoad(&table_, u"/tmp/\u2502.str", 0), kStrPathCopy);
  ExpectEmpty();
}

TEST_F(StringTableTest, OutOfMemoryGivesCode2) {
  std::u16string path = Write(Image(kTexts));
  // Allocations: path copy, the file's image, offsets, lengths, string pointers.
  for (long n = 0; n < 5; ++n) {
    MemFailAfter(n);
    EXPECT_EQ(StringTableLoad(&table_, path.c_str(), 0), kStrNoMemory) << n;
    ExpectEmpty();
  }
  MemFailAfter(-1);
  ASSERT_EQ(StringTableLoad(&table_, path.c_str(), 0), kStrOk);
  MemFailAfter(0);
  EXPECT_EQ(StringTablePreload(&table_), kStrNoMemory);
  EXPECT_EQ(table_.Block(), nullptr);
  // A lazy read that fails for lack of memory is retried on the next call.
  MemFailAfter(0);
  EXPECT_EQ(StringTableGet(&table_, 2), nullptr);
  EXPECT_EQ(table_.Decoded(2), nullptr);
  EXPECT_EQ(std::u16string(StringTableGet(&table_, 2)), u"second");
}

TEST_F(StringTableTest, TruncatedInsideTheStrings) {
  Bytes good = Image({u"abc", u"defg", u"hi"});
  // Cut in the middle of string 1; the last remaining word balances the sum.
  size_t cut = 4 + 24 + 8 + 4;
  Bytes b(good.begin(), good.begin() + static_cast<long>(cut));
  BalanceAt(b, b.size() - 2);
  ASSERT_EQ(Load(b), kStrOk);
  EXPECT_EQ(std::u16string(StringTableGet(&table_, 0)), u"abc");
  EXPECT_EQ(StringTableGet(&table_, 1), nullptr);
  EXPECT_EQ(StringTableGet(&table_, 2), nullptr);
  EXPECT_EQ(StringTablePreload(&table_), kStrRead);
  EXPECT_EQ(table_.Block(), nullptr);
  // The table stays loaded and reads the complete strings lazily.
  EXPECT_EQ(std::u16string(StringTableGet(&table_, 0)), u"abc");
}

TEST_F(StringTableTest, HugeLastLengthNeverReadsPastTheFile) {
  // Only the lengths before the last are bound by the offsets.
  Bytes b = Image({u"ab", u"c"});
  Set32(b, LengthAt(2, 1), 0xFFFFFFFF);
  BalanceAt(b, b.size() - 2);
  ASSERT_EQ(Load(b), kStrOk);
  EXPECT_EQ(StringTableGet(&table_, 1), nullptr);
  EXPECT_EQ(StringTablePreload(&table_), kStrRead);
  EXPECT_EQ(std::u16string(StringTableGet(&table_, 0)), u"ab");
}

TEST_F(StringTableTest, UnterminatedStringIsCutInsideItsLength) {
  Bytes b = Image({u"abc", u"de"});
  size_t lastUnit = 4 + 16 + 8 - 2;  // terminator of string 0
  b[lastUnit] = 'Z';
  BalanceAt(b, b.size() - 2);
  ASSERT_EQ(Load(b), kStrOk);
  EXPECT_EQ(std::u16string(StringTableGet(&table_, 0)), u"abc");
  ASSERT_EQ(StringTableReleaseAll(&table_), kStrOk);
  ASSERT_EQ(StringTablePreload(&table_), kStrOk);
  EXPECT_EQ(std::u16string(StringTableGet(&table_, 0)), u"abc");
  EXPECT_EQ(std::u16string(StringTableGet(&table_, 1)), u"de");
}

TEST_F(StringTableTest, ReleaseOneAndAll) {
  // Not loaded.
  EXPECT_EQ(StringTableReleaseAll(&table_), kStrNotLoaded);
  EXPECT_EQ(StringTableReleaseOne(&table_, 0), kStrNotLoaded);
  EXPECT_EQ(StringTablePreload(&table_), kStrNotLoaded);

  ASSERT_EQ(Load(Image(kTexts)), kStrOk);
  EXPECT_EQ(StringTableReleaseOne(&table_, 4), kStrOutOfRange);
  ASSERT_NE(StringTableGet(&table_, 2), nullptr);
  EXPECT_EQ(StringTableReleaseOne(&table_, 2), kStrOk);
  EXPECT_EQ(table_.Decoded(2), nullptr);
  EXPECT_EQ(std::u16string(StringTableGet(&table_, 2)), u"second");  // read again

  ASSERT_EQ(StringTablePreload(&table_), kStrOk);
  const char16_t* inBlock = StringTableGet(&table_, 2);
  EXPECT_EQ(StringTableReleaseOne(&table_, 2), kStrOk);  // no effect when preloaded
  EXPECT_EQ(StringTableGet(&table_, 2), inBlock);

  EXPECT_EQ(StringTableReleaseAll(&table_), kStrOk);
  EXPECT_EQ(table_.Block(), nullptr);
  for (uint32_t i = 0; i < table_.Count(); ++i) EXPECT_EQ(table_.Decoded(i), nullptr);
  EXPECT_TRUE(table_.FileOpen());  // tables and file stay
  EXPECT_EQ(std::u16string(StringTableGet(&table_, 0)), kTexts[0]);
}

TEST_F(StringTableTest, ReloadReleasesThePreviousContents) {
  ASSERT_EQ(Load(Image(kTexts)), kStrOk);
  ASSERT_EQ(StringTablePreload(&table_), kStrOk);
  std::u16string second = Write(Image({u"other"}), "b.str");
  ASSERT_EQ(StringTableLoad(&table_, second.c_str(), 0), kStrOk);
  EXPECT_EQ(table_.Count(), 1u);
  EXPECT_EQ(table_.Block(), nullptr);
  EXPECT_EQ(std::u16string(StringTableGet(&table_, 0)), u"other");
  EXPECT_EQ(table_.Path(), second);

  Bytes bad = Image(kTexts);
  bad[5] ^= 0x10;
  EXPECT_EQ(Load(bad), kStrWordSum);
  ExpectEmpty();
}

// StringFileOpen and the program's table.
class StringFileOpenTest : public StringTableTest {
 protected:
  void SetUp() override {
    StringTableTest::SetUp();
    config_ = AppConfig{};
  }
  void TearDown() override {
    ProgramStringsFree();
    StringTableTest::TearDown();
  }
  void Configure(const std::u16string& path) {
    std::string narrow(path.begin(), path.end());
    std::snprintf(config_.stringFile, sizeof config_.stringFile, "%s", narrow.c_str());
  }
  AppConfig config_{};
};

TEST_F(StringFileOpenTest, OpensLazilyAndKeepsThePreviousTableOnFailure) {
  EXPECT_EQ(ProgramStrings(), nullptr);
  ASSERT_NE(Str(0), nullptr);
  EXPECT_EQ(std::u16string(Str(0)), u"");  // empty, never null

  Configure(Write(Image({u"first", u"one"}), "a.str"));
  ASSERT_EQ(StringFileOpen(config_), kOk);
  ASSERT_NE(ProgramStrings(), nullptr);
  // Read once; a text is decoded at its first use, none before.
  EXPECT_EQ(ProgramStrings()->Block(), nullptr);
  EXPECT_EQ(ProgramStrings()->Decoded(1), nullptr);
  EXPECT_EQ(std::u16string(Str(1)), u"one");
  EXPECT_NE(ProgramStrings()->Decoded(1), nullptr);
  EXPECT_EQ(ProgramStrings()->Decoded(0), nullptr);
  EXPECT_EQ(std::u16string(Str(2)), u"");  // missing number

  StringTable* previous = ProgramStrings();
  const struct {
    const char* name;
    Bytes image;
  } failures[] = {
      {"word sum", [] { Bytes b = Image({u"x"}); b[4] ^= 1; return b; }()},
      {"count 0", Bytes(4, 0)},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    Configure(Write(f.image, "bad.str"));
    EXPECT_EQ(StringFileOpen(config_), kErrStringFile);
    EXPECT_EQ(ProgramStrings(), previous);
    EXPECT_EQ(std::u16string(Str(0)), u"first");
  }
  // Missing file, and a preload that fails on a truncated string.
  Configure(std::u16string(dir_.begin(), dir_.end()) + u"/none.str");
  EXPECT_EQ(StringFileOpen(config_), kErrStringFile);
  Bytes cut = Image({u"abc", u"defg"});
  cut.resize(4 + 16 + 8 + 4);
  BalanceAt(cut, cut.size() - 2);
  Configure(Write(cut, "cut.str"));
  EXPECT_EQ(StringFileOpen(config_), kErrStringFile);
  // Out of memory for the table itself.
  Configure(Write(Image({u"new"}), "c.str"));
  MemFailAfter(0);
  EXPECT_EQ(StringFileOpen(config_), kErrStringFile);
  EXPECT_EQ(ProgramStrings(), previous);

  ASSERT_EQ(StringFileOpen(config_), kOk);
  EXPECT_EQ(std::u16string(Str(0)), u"new");
}

TEST_F(StringFileOpenTest, TextsFirstAskedForByThreadsAtOnceAreDecodedOnce) {
  // The fleet's workers decode at the same time: each text has one copy,
  // the same for every thread (and none is lost: the leak check).
  std::vector<std::u16string> texts;
  for (int i = 0; i < 400; ++i) texts.push_back(u"text " + std::u16string(static_cast<size_t>(i % 37), u'x'));
  Configure(Write(Image(texts), "threads.str"));
  ASSERT_EQ(StringFileOpen(config_), kOk);
  constexpr int kThreads = 8;
  std::vector<std::vector<const char16_t*>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&seen, t] {
      for (uint32_t n = 0; n < 400; ++n) seen[static_cast<size_t>(t)].push_back(Str(n));
    });
  for (std::thread& thread : threads) thread.join();
  for (uint32_t n = 0; n < 400; ++n) {
    EXPECT_EQ(std::u16string(seen[0][n]), texts[n]);
    for (int t = 1; t < kThreads; ++t) EXPECT_EQ(seen[static_cast<size_t>(t)][n], seen[0][n]) << n;
  }
}

TEST_F(StringFileOpenTest, RelativeNamesAndTheRuleOfWhatIsRead) {
  // The test program lives in the build directory, beside the built zavavad.str.
  CurrentDirectoryGuard guard;
  ASSERT_EQ(::chdir(dir_.c_str()), 0);
  std::snprintf(config_.stringFile, sizeof config_.stringFile, "zavavad.str");
  Write(Image({u"from the current directory"}), "zavavad.str");
  ASSERT_EQ(StringFileOpen(config_), kOk);
  // Root takes the program's own file first; anyone else the current directory's.
  EXPECT_EQ(std::u16string(Str(0)), ::geteuid() == 0 ? u"Kestrix Ver 1.1.1" : u"from the current directory");
  std::remove(scratch_.File("zavavad.str").c_str());
  ASSERT_EQ(StringFileOpen(config_), kOk);
  EXPECT_EQ(std::u16string(Str(0)), u"Kestrix Ver 1.1.1");

  // A name only the current directory holds: read only when the file and
  // the directory pass the rule; otherwise passed over as if missing.
  std::snprintf(config_.stringFile, sizeof config_.stringFile, "only-here.str");
  const std::string file = scratch_.File("only-here.str");
  const struct {
    const char* what;
    bool needsRoot;
    std::function<void()> spoil;
  } cases[] = {
      {"the file may be written by others", false, [&] { ::chmod(file.c_str(), 0666); }},
      {"the file may be written by its group", false, [&] { ::chmod(file.c_str(), 0620); }},
      {"the directory may be written by others", false, [&] { ::chmod(dir_.c_str(), 0777); }},
      {"the directory is sticky and open, as /tmp", false, [&] { ::chmod(dir_.c_str(), 01777); }},
      {"the file is another user's", true, [&] { ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0); }},
      {"the directory is another user's", true, [&] { ASSERT_EQ(::chown(dir_.c_str(), 65534, 65534), 0); }},
      {"a link to a good file", false,
       [&] {
         std::filesystem::rename(file, scratch_.File("real.str"));
         ASSERT_EQ(::symlink("real.str", file.c_str()), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && ::geteuid() != 0) continue;
    std::remove(file.c_str());
    Write(Image({u"here"}), "only-here.str");
    ::chmod(file.c_str(), 0644);
    ::chmod(dir_.c_str(), 0700);
    ASSERT_EQ(StringFileOpen(config_), kOk);
    EXPECT_EQ(std::u16string(Str(0)), u"here");
    c.spoil();
    EXPECT_EQ(StringFileOpen(config_), kErrStringFile);
    EXPECT_EQ(::chown(dir_.c_str(), ::geteuid(), ::getegid()), 0);
    ::chmod(dir_.c_str(), 0700);
  }
}

TEST_F(StringFileOpenTest, SetProgramStringsReplacesAndFrees) {
  auto* table = new StringTable;
  StringTableInit(table);
  ASSERT_EQ(StringTableLoad(table, Write(Image({u"t"})).c_str(), 0), kStrOk);
  SetProgramStrings(table);
  EXPECT_EQ(ProgramStrings(), table);
  SetProgramStrings(table);  // the same table again is kept
  EXPECT_EQ(std::u16string(Str(0)), u"t");
  SetProgramStrings(nullptr);
  EXPECT_EQ(ProgramStrings(), nullptr);
  EXPECT_EQ(std::u16string(Str(0)), u"");
}

}  // namespace
