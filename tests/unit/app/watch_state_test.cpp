/*
 * Checks what a watch remembers between runs: the text form of its state, the memory of recent
 * records, and the file that holds it. Records enter through See, which updates the last record
 * and a bounded recent list, and Seen asks that list. WatchStateText and ParseWatchState turn the
 * state into text and back, and the parser also compares the BMC's name with the expected one. The
 * file functions add checks on kind, owner and mode before the text is believed. Most tests start
 * from the same Sample state.
 */
#include "app/watch_state.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The id goes in after the fill, low byte first, since the fill would overwrite it. Two records
// with the same id can thus still differ in the other fourteen bytes.
RecordBytes Record(uint8_t id, uint8_t fill) {
  RecordBytes r{};
  r.fill(fill);
  r[0] = id;
  r[1] = 0;
  return r;
}

// The damage cases below search the text for pieces of these values, such as "info 3" and "last
// 02". A change to the entry count or to the last record seen has to be made there too.
WatchState Sample() {
  WatchState s;
  s.bmc = "000157-0001-20";
  s.entries = 3;
  s.addTime = 0x65DB4F36;
  s.eraseTime = 0xFFFFFFFF;
  s.warnedLow = true;
  s.See(Record(1, 0x11));
  s.See(Record(2, 0x22));
  return s;
}

TEST(WatchState, TextRoundTrips) {
  const WatchState s = Sample();
  WatchState back;
  ASSERT_EQ(ParseWatchState(WatchStateText(s), s.bmc, &back), StateLoad::Ok);
  EXPECT_EQ(back.bmc, s.bmc);
  EXPECT_EQ(back.entries, 3u);
  EXPECT_EQ(back.addTime, 0x65DB4F36u);
  EXPECT_EQ(back.eraseTime, 0xFFFFFFFFu);
  EXPECT_TRUE(back.warnedLow);
  EXPECT_FALSE(back.warnedFull);
  ASSERT_TRUE(back.hasLast);
  EXPECT_EQ(back.last, Record(2, 0x22));
  EXPECT_TRUE(back.Seen(Record(1, 0x11)));
  EXPECT_FALSE(back.Seen(Record(1, 0x12)));  // same id, other bytes: a new record
}

TEST(WatchState, DamagedTextsAreRefusedWhole) {
  const std::string good = WatchStateText(Sample());
  // Replaces the first match only. If the text no longer contains the piece, find returns npos and
  // replace throws std::out_of_range, so a changed format can't leave a case silently testing the
  // undamaged text.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  // Each case breaks one rule of the format. 65536 is one more than 16 bits can hold, "last 2"
  // leaves a record with an odd number of digits, and the NUL case gives its length of 5 because a
  // plain literal would end at the NUL.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"cut in a line", good.substr(0, good.size() / 2)},
      {"no end line", good.substr(0, good.find("end\n"))},
      {"lines after the end", good + "seen 00\n"},
      {"another format", replaced("kestrix-watch-state 1", "kestrix-watch-state 2")},
      {"entries out of range", replaced("info 3", "info 65536")},
      {"not a number", replaced("info 3", "info 3x")},
      {"short record", replaced("last 02", "last 2")},
      {"upper-case hex", replaced("last 02", "last 0A")},
      {"unknown line", replaced("end\n", "extra 1\nend\n")},
      {"two bmc lines", replaced("info", "bmc other\ninfo")},
      {"NUL byte", replaced("bmc ", std::string("bmc \0", 5))},
      {"CR LF", replaced("\n", "\r\n")},
  };
  for (const auto& c : cases) {
    WatchState out;
    // A marker value: a parser that filled the caller's state while reading would have changed it
    // before it found the damage.
    out.entries = 77;
    EXPECT_EQ(ParseWatchState(c.text, "000157-0001-20", &out), StateLoad::Damaged) << c.what;
    EXPECT_EQ(out.entries, 77u) << c.what;  // untouched
  }
  // An intact text that belongs to another BMC has its own result, so the caller can tell it from
  // a damaged one.
  WatchState out;
  EXPECT_EQ(ParseWatchState(good, "another-bmc", &out), StateLoad::OtherBmc);
}

TEST(WatchState, RecentRecordsAreBounded) {
  WatchState s;
  s.bmc = "b";
  // Ten records more than the list holds, so the first ten have to go. The upper bits of the
  // counter become the fill byte: record 256 has id 0 like record 0, but fill 1, and so stays a
  // different record.
  for (int i = 0; i < static_cast<int>(kWatchRecentMax) + 10; ++i)
    s.See(Record(static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)));
  EXPECT_EQ(s.recent.size(), kWatchRecentMax);
  EXPECT_FALSE(s.Seen(Record(0, 0)));  // the oldest went first
  WatchState back;
  // The list is at its fullest here, so this also checks that the size limit of the text leaves
  // room for it.
  const std::string text = WatchStateText(s);
  EXPECT_LE(text.size(), kWatchStateMax);
  ASSERT_EQ(ParseWatchState(text, "b", &back), StateLoad::Ok);
  EXPECT_EQ(back.recent, s.recent);
}

}  // namespace

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "support/scratch_dir.h"

namespace {

// A state file another user could have written is not believed: it could
// claim events as already sent.
TEST(WatchStateFile, OnlyATrustedFileIsRead) {
  ScratchDir dir;
  const std::string text = WatchStateText(Sample());
  const struct {
    const char* what;
    mode_t mode;
    bool link;
    bool foreign;  // owned by another user (root only)
    StateLoad load;
  } cases[] = {
      {"private", 0600, false, false, StateLoad::Ok},
      {"readable by all", 0644, false, false, StateLoad::Ok},
      {"writable by the group", 0660, false, false, StateLoad::Untrusted},
      {"writable by all", 0666, false, false, StateLoad::Untrusted},
      {"a symbolic link", 0600, true, false, StateLoad::Untrusted},
      {"another user's", 0600, false, true, StateLoad::Untrusted},
  };
  for (const auto& c : cases) {
    // Only root may give a file to another user, so the case is skipped for everyone else.
    if (c.foreign && ::geteuid() != 0) continue;
    const std::string real = dir.path() + "/real.state";
    const std::string path = dir.path() + "/watch.state";
    // Both names are removed before each case. A link left by an earlier case would make the
    // stream write through it, and symlink fails when its name already exists.
    std::remove(real.c_str());
    std::remove(path.c_str());
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before its mode, link or owner is changed.
    std::ofstream(c.link ? real : path) << text;
    // Set explicitly, since the mode of a newly created file depends on the umask.
    ASSERT_EQ(::chmod((c.link ? real : path).c_str(), c.mode), 0);
    if (c.link) {
      ASSERT_EQ(::symlink(real.c_str(), path.c_str()), 0);
    }
    if (c.foreign) {
      ASSERT_EQ(::chown(path.c_str(), 4321, 4321), 0);
    }
    WatchState s;
    EXPECT_EQ(LoadWatchStateFile(path, "000157-0001-20", &s), c.load) << c.what;
  }
  WatchState s;
  EXPECT_EQ(LoadWatchStateFile(dir.path() + "/none.state", "000157-0001-20", &s), StateLoad::Missing);

  // What the watch writes it reads back, whatever the umask.
  const mode_t old = ::umask(0);
  const std::string written = dir.path() + "/written.state";
  // The result is only kept here and asserted after the umask is back: a failed ASSERT leaves the
  // test at once, and later tests would then run with a umask of 0.
  const bool saved = SaveWatchStateFile(written, Sample());
  ::umask(old);
  ASSERT_TRUE(saved);
  struct stat st {};
  ASSERT_EQ(::stat(written.c_str(), &st), 0);
  // With a umask of 0 nothing is masked away, so 0600 has to come from the save itself. The mask
  // 0777 drops the file type bits.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(LoadWatchStateFile(written, "000157-0001-20", &s), StateLoad::Ok);
}

}  // namespace
