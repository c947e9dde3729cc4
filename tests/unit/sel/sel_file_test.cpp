#include "sel/sel_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "base/clean_text.h"
#include "support/scratch_dir.h"
#include "unit/sel/sel_log_fixture.h"

namespace {

constexpr const char* kMachine =
    "sel-version 51\n"
    "sel-free 8192\n"
    "sel-add-time 3B9ACA00\n"
    "sel-erase-time FFFFFFFF\n"
    "sel 01 00 02 00 CA 9A 3B 20 00 04 01 30 01 59 5A 50\n"
    "sel 02 00 02 00 CA 9A 3B 20 00 04 05 31 6F 02 FF FF\n"
    "sel 03 00 E5 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D\n";

const std::string kHeader =
    "Version 1.5\r\r\n"
    "Entries: 3\r\r\n"
    "Last add: 09/09/2001 01:46:40\r\r\n"
    "Last erase: {172}\r\r\n"
    "Free: 8192 bytes\r\r\n"
    "\r\r\n";

class SelFileTest : public sel_test::SelLogTest {
 protected:
  void Name(const std::string& path) { path_ = path; }
  ErrorCode Save() { return SelLogTest::Save(path_); }
  ErrorCode Read() { return SelLogTest::Read(path_); }
  std::string path_;
  ScratchDir dir_;
};

TEST_F(SelFileTest, TextFormByteForByteAndBack) {
  Machine(kMachine);
  ASSERT_EQ(LoadText(), kOk);
  const std::vector<std::string> loaded = Lines();
  Name(dir_.File("sel.txt"));
  ASSERT_EQ(Save(), kOk);

  std::string expected = kHeader + "{128} \t{129} \t{130} \t{131} \t{17}\r\r\n";
  for (std::string line : loaded) {
    ASSERT_EQ(line.size(), 251u);
    for (size_t tab : {4, 24, 75, 222}) line[tab] = '\t';
    expected += line + "\r\r\n";
  }
  EXPECT_EQ(dir_.Read("sel.txt"), expected);

  ASSERT_EQ(Read(), kOk);
  EXPECT_EQ(log_.form, TableForm::Text);
  EXPECT_EQ(Rows(), 3u);
  // Field lengths 4, 19, 50, 146 and 30 (the last with its space and CR LF): width 249.
  const std::vector<std::string> read = Lines();
  ASSERT_EQ(read.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(read[i], loaded[i] + "   ");
  EXPECT_EQ(log_.layout.widths, (std::array<int32_t, 5>{4, 19, 50, 146, 30}));
  EXPECT_FALSE(log_.rows[0].hasRecord);
}

TEST_F(SelFileTest, HexFormByteForByteAndBack) {
  Machine(kMachine);
  ASSERT_EQ(LoadHex(), kOk);
  const std::vector<std::string> loaded = Lines();
  Name(dir_.File("sel.hex"));
  ASSERT_EQ(Save(), kOk);
  std::string expected = kHeader;
  for (const std::string& line : loaded) expected += line + "\r\r\n";
  EXPECT_EQ(dir_.Read("sel.hex"), expected);

  ASSERT_EQ(Read(), kOk);
  EXPECT_EQ(log_.form, TableForm::Hex);
  EXPECT_EQ(Lines(), loaded);
}

TEST_F(SelFileTest, UnitsFrom100hTakeTwoBytes) {
  EXPECT_EQ(SelFileBytes(u"a\u0102b", 10), std::string("a\x01\x02" "b"));
  EXPECT_EQ(SelFileBytes(u"a\u0102b", 2), "a");  // a unit is never split
  EXPECT_EQ(SelFileBytes(u"\u00B3\u00FF", 10), "\xB3\xFF");
}

// Files that are not what ReadSelFile expects.
TEST_F(SelFileTest, ReadingDamagedFiles) {
  Machine(kMachine);
  ASSERT_EQ(LoadText(), kOk);
  Name(dir_.File("good.txt"));
  ASSERT_EQ(Save(), kOk);
  const std::string good = dir_.Read("good.txt");
  const size_t dataStart = good.find("{17}\r\r\n") + 7;
  const size_t lineBytes = 251 + 3;

  auto replaceAll = [](std::string s, const std::string& from, const std::string& to) {
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
      s.replace(p, from.size(), to);
    return s;
  };
  std::string misplaced = good;
  misplaced[dataStart + 2 * lineBytes + 24] = ' ';  // third line loses its second TAB
  std::string badHeader = good;
  badHeader.replace(badHeader.find("Free:"), 5, "Frei:");

  const struct {
    const char* what;
    std::string bytes;
    ErrorCode result;
    int32_t lines;  // -1: the log as it was (4 rows)
  } cases[] = {
      {"CR LF line ends", replaceAll(good, "\r\r\n", "\r\n"), kErrNotSelFile, -1},
      {"no entries", replaceAll(good, "Entries: 3", "Entries: 0"), kErrFileEmpty, -1},
      {"header line differs", badHeader, kErrNotSelFile, -1},
      {"no sixth line", good.substr(0, good.find("\r\r\n\r\r\n") + 3), kErrNotSelFile, -1},
      {"separator out of place", misplaced, kErrBadSeparators, 2},
      {"fewer lines than announced", replaceAll(good, "Entries: 3", "Entries: 10"), kOk, 3},
      {"more lines than announced", replaceAll(good, "Entries: 3", "Entries: 2"), kOk, 2},
      {"ends after the empty line", good.substr(0, good.find("{128}")), kOk, 0},
      {"1Ah ends the file", good.substr(0, dataStart + lineBytes) + "\x1A" + good.substr(dataStart + lineBytes), kOk, 1},
      {"text form without a data line", good.substr(0, dataStart), kErrNotSelFile, -1},
      {"entry count past a SEL's", replaceAll(good, "Entries: 3", "Entries: 99999999"), kErrNotSelFile, -1},
      {"negative entry count", replaceAll(good, "Entries: 3", "Entries: -3"), kErrNotSelFile, -1},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(LoadHex(), kOk);
    log_.rows.resize(4);
    dir_.Write("case.txt", c.bytes);
    Name(dir_.File("case.txt"));
    EXPECT_EQ(Read(), c.result) << c.what;
    const int32_t lines = c.lines < 0 ? 4 : c.lines;
    EXPECT_EQ(Rows(), static_cast<size_t>(lines)) << c.what;
  }

  Name(dir_.File("missing.txt"));
  EXPECT_EQ(Read(), kErrFileOpen);
}

// A saved file is outside text: an escape sequence or another control in a
// cell or a hex line reads back as '?', and so is shown and saved again.
TEST_F(SelFileTest, ControlsInAFileReadBackAsQuestionMarks) {
  Machine(kMachine);
  for (const bool hex : {false, true}) {
    ASSERT_EQ(hex ? LoadHex() : LoadText(), kOk);
    Name(dir_.File("sel.txt"));
    ASSERT_EQ(Save(), kOk);
    std::string bytes = dir_.Read("sel.txt");
    const size_t first = bytes.find(hex ? "\r\r\n\r\r\n" : "{17}\r\r\n") + (hex ? 6 : 7);
    bytes.replace(first + 80, 6, "\x1b[2J\x07\x7f");
    dir_.Write("sel.txt", bytes);
    ASSERT_EQ(Read(), kOk) << hex;
    const std::string line = Lines()[0];
    EXPECT_EQ(line.substr(80, 6), "?[2J??") << hex;
    for (const std::string& l : Lines())
      EXPECT_EQ(std::count_if(l.begin(), l.end(), [](char c) { return IsControlUnit(static_cast<unsigned char>(c)); }), 0);
  }
}

TEST_F(SelFileTest, WidthsSummingTo248CannotBeReadBack) {
  for (const int32_t last : {28, 29}) {
    const int32_t widths[5] = {4, 19, 50, 146, last};  // sums 247 and 248
    SetWidths(widths);
    Machine(kMachine);
    ASSERT_EQ(LoadText(), kOk);
    Name(dir_.File("wide.txt"));
    ASSERT_EQ(Save(), kOk);
    EXPECT_EQ(Read(), last == 28 ? kOk : kErrLinesTooLong) << last;
  }
}

TEST_F(SelFileTest, NarrowColumnsCutTheTitleLineAndStillReadBack) {
  const int32_t widths[5] = {3, 4, 5, 6, 2};  // lines of 25 bytes: the titles are cut
  SetWidths(widths);
  Machine(kMachine);
  ASSERT_EQ(LoadText(), kOk);
  const std::vector<std::string> loaded = Lines();
  Name(dir_.File("narrow.txt"));
  ASSERT_EQ(Save(), kOk);
  EXPECT_NE(dir_.Read("narrow.txt").find("\r\r\n{128} \t{129} \t{130} \t{131\r\r\n"), std::string::npos);
  ASSERT_EQ(Read(), kOk);
  EXPECT_EQ(log_.form, TableForm::Text);
  const std::vector<std::string> read = Lines();
  ASSERT_EQ(read.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(read[i], loaded[i] + "   ");

  // The file's widths hold, whatever widths are configured.
  const int32_t defaults[5] = {4, 19, 50, 146, 27};
  SetWidths(defaults);
  ASSERT_EQ(Read(), kOk);
  EXPECT_EQ(Lines(), read);
}

TEST_F(SelFileTest, SaveFailures) {
  Machine(kMachine);
  ASSERT_EQ(LoadText(), kOk);
  Name(dir_.File("no-such-dir/sel.txt"));
  EXPECT_EQ(Save(), kErrFileOpen);
  // A device is not written at all.
  Name("/dev/full");
  EXPECT_EQ(Save(), kErrFileOpen);
}

TEST_F(SelFileTest, AFailedSaveLeavesTheOldFileAlone) {
  Machine(kMachine);
  ASSERT_EQ(LoadText(), kOk);
  dir_.Write("sel.txt", "the earlier log");
  ::chmod(dir_.File("sel.txt").c_str(), 0640);
  Name(dir_.File("sel.txt"));

  // Files may not grow past 200 bytes while saving: the write fails.
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 200;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const ErrorCode result = Save();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);

  EXPECT_EQ(result, kErrFileWrite);
  EXPECT_EQ(dir_.Read("sel.txt"), "the earlier log");
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.path())) ++files;
  EXPECT_EQ(files, 1u);  // no partial file beside it

  ASSERT_EQ(Save(), kOk);
  EXPECT_EQ(dir_.Read("sel.txt").substr(0, 11), "Version 1.5");
  struct stat st {};
  ::stat(dir_.File("sel.txt").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the replaced file keeps its mode
}

// The name given ends up holding the log, or the save fails with the
// file-not-created result and nothing changes; no link is written through.
TEST_F(SelFileTest, SaveReplacesOnlyWhatAWriteInPlaceWould) {
  Machine(kMachine);
  ASSERT_EQ(LoadText(), kOk);

  // A symbolic link of this user is replaced by the file; what it named stays.
  std::filesystem::create_directory(dir_.File("real"));
  dir_.Write("real/target.txt", "old");
  std::filesystem::create_symlink("real/target.txt", dir_.File("link.txt"));
  Name(dir_.File("link.txt"));
  ASSERT_EQ(Save(), kOk);
  EXPECT_FALSE(std::filesystem::is_symlink(dir_.File("link.txt")));
  EXPECT_EQ(dir_.Read("link.txt").substr(0, 11), "Version 1.5");
  EXPECT_EQ(dir_.Read("real/target.txt"), "old");

  // A link to a file not there yet: nothing is made where it points.
  std::filesystem::create_symlink("real/new.txt", dir_.File("dangling.txt"));
  Name(dir_.File("dangling.txt"));
  ASSERT_EQ(Save(), kOk);
  EXPECT_FALSE(std::filesystem::is_symlink(dir_.File("dangling.txt")));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("real/new.txt")));

  // No name at all cannot be created.
  Name("");
  EXPECT_EQ(Save(), kErrFileOpen);

  // A write-protected file in a writable directory is not replaced. Root may
  // write any file, so the save runs as an ordinary user then.
  ::chmod(dir_.path().c_str(), 0777);
  dir_.Write("kept.txt", "the earlier log");
  ::chmod(dir_.File("kept.txt").c_str(), 0444);
  Name(dir_.File("kept.txt"));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
    ::_exit(Save() == kErrFileOpen ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save of a write-protected file did not fail with -11";
  EXPECT_EQ(dir_.Read("kept.txt"), "the earlier log");
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.path())) ++files;
  EXPECT_EQ(files, 4u);  // real, link.txt, dangling.txt, kept.txt: nothing left beside them
}

}  // namespace

namespace {

// The saved form's lines written straight into the buffer, against the lines
// as the table lays them out (SelFileBytes of RowLineText, TABs at the
// separators): the same bytes for plain cells, wide units, cut and short
// cells and odd layouts, handed on in pieces of 64 KiB.
TEST_F(SelFileTest, DirectLinesEqualTheTableLinesInWholeChunks) {
  Machine(kMachine);
  ASSERT_EQ(LoadText(), kOk);
  const SelRow model = log_.rows[0];
  const struct {
    const char* what;
    std::array<int32_t, 5> widths;
  } layouts[] = {
      {"default", {4, 19, 50, 146, 27}},
      {"narrow", {1, 3, 0, 2, 5}},
      {"past 255 units", {40, 40, 80, 90, 40}},
      {"negative width", {4, -3, 50, 20, 10}},
  };
  const std::u16string cells[] = {u"", u"plain", u"wide \u2502 unit", std::u16string(300, u'x'),
                                  u"latin \u00e9\u00b3"};
  for (const auto& l : layouts) {
    SCOPED_TRACE(l.what);
    log_.layout.widths = l.widths;
    log_.rows.clear();
    for (int i = 0; i < 3000; ++i) {
      SelRow row = model;
      for (int c = 0; c < kColumnCount; ++c) row.cells[c] = cells[(i + c) % 5];
      log_.rows.push_back(row);
    }
    std::vector<size_t> pieces;
    std::string written;
    ASSERT_EQ(WriteSelFile(log_, [&](std::string_view b) {
                pieces.push_back(b.size());
                written.append(b);
                return true;
              }, LoadProgress()),
              kOk);
    std::string expected;
    const size_t lineBytes = static_cast<size_t>(std::max(log_.layout.WidthSum(), 0)) + 5;
    for (const SelRow& row : log_.rows) {
      std::string bytes = SelFileBytes(RowLineText(log_, row).c_str(), lineBytes);
      size_t position = 0;
      for (int c = 0; c < kColumnCount - 1; ++c) {
        position += static_cast<size_t>(log_.layout.widths[c]);
        if (position < bytes.size()) bytes[position] = '\t';
        position += 1;
      }
      expected += bytes + "\r\r\n";
    }
    ASSERT_GE(written.size(), expected.size());
    EXPECT_TRUE(written.compare(written.size() - expected.size(), expected.size(), expected) == 0);
    for (size_t i = 0; i + 1 < pieces.size(); ++i) EXPECT_EQ(pieces[i], 65536u) << i;
  }
  // A refused piece ends the save: -17, nothing handed on after it.
  int calls = 0;
  EXPECT_EQ(WriteSelFile(log_, [&](std::string_view) { return ++calls < 2; }, LoadProgress()), kErrFileWrite);
  EXPECT_EQ(calls, 2);
}

TEST_F(SelFileTest, DirectHexLinesEqualTheTableLines) {
  Machine(kMachine);
  ASSERT_EQ(LoadHex(), kOk);
  const SelRow model = log_.rows[0];
  log_.rows.clear();
  const std::u16string hexes[] = {u"", u"0001 02", std::u16string(400, u'A'), u"wide\u2502", u"nul\0tail"};
  for (int i = 0; i < 10; ++i) {
    SelRow row = model;
    row.hex = hexes[i % 5];
    log_.rows.push_back(row);
  }
  for (const int32_t lineWidth : {150, 3, -10}) {
    log_.layout.lineWidth = lineWidth;
    std::string written;
    ASSERT_EQ(WriteSelFile(log_, [&](std::string_view b) { written.append(b); return true; }, LoadProgress()), kOk);
    std::string expected;
    const size_t lineBytes = static_cast<size_t>(std::max(log_.layout.WidthSum(), 0)) + 5;
    for (const SelRow& row : log_.rows) expected += SelFileBytes(RowLineText(log_, row).c_str(), lineBytes) + "\r\r\n";
    ASSERT_GE(written.size(), expected.size());
    EXPECT_TRUE(written.compare(written.size() - expected.size(), expected.size(), expected) == 0) << lineWidth;
  }
}

}  // namespace
