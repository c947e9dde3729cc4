/*
 * Runs the path probes against a real scratch directory, with a file-system layer in between that
 * records creates and medium questions and can be told to fail. The fixture puts that layer in
 * before each test and takes it out afterwards, so a question from a probe reaches the fake first
 * and goes on to the real file system unless an answer was scripted. Tests compare the probe's
 * result, the paths the fake recorded and the names left in the directory. Records and scripted
 * answers last for a whole test, so the table loops set them anew for each case.
 */
#include "platform/path_probe.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/wide.h"
#include "platform/file_system.h"
#include "support/scratch_dir.h"

namespace {

std::u16string W(const std::string& s) { return WideFromNarrow(s); }
std::string N(const std::u16string& s) { return NarrowFromWide(s); }

// Passes through to the real file system unless told to fail.
class FakeFiles : public FileSystem {
 public:
  // The path is recorded before a scripted result is looked at, so refused attempts count as well.
  int CreateExclusive(const char* path) override {
    created.push_back(path);
    // Scripted results are used up from the front, one for each call, and then real creates
    // follow: {EEXIST, EEXIST} refuses two attempts and lets the third make a real file.
    if (!createResults.empty()) {
      int result = createResults.front();
      createResults.erase(createResults.begin());
      return result;
    }
    return RealFiles().CreateExclusive(path);
  }
  int Remove(const char* path) override { return RealFiles().Remove(path); }
  int MediumReadOnly(const char* path, bool* readOnly) override {
    askedMedia.push_back(path);
    // A scripted error wins over the read-only flag and leaves *readOnly as the caller had it.
    if (mediumError) return mediumError;
    if (mediumReadOnly) {
      *readOnly = true;
      return 0;
    }
    return RealFiles().MediumReadOnly(path, readOnly);
  }
  std::vector<int> createResults;
  std::vector<std::string> created;
  std::vector<std::string> askedMedia;
  int mediumError = 0;
  bool mediumReadOnly = false;
};

class ProbeTest : public ::testing::Test {
 protected:
  // The fake is a member of the fixture and dies with it, so TearDown has to unhook it before the
  // next test runs.
  void SetUp() override { SetFiles(&fake); }
  void TearDown() override { SetFiles(nullptr); }
  // The suffix is added as it stands: Dir("") ends without a separator, Dir() ends with one.
  std::u16string Dir(const std::string& suffix = "/") { return W(dir.path() + suffix); }
  static std::string Cwd() {
    char buf[PATH_MAX];
    return ::getcwd(buf, sizeof buf) ? buf : "";
  }
  ScratchDir dir;
  FakeFiles fake;
};

TEST_F(ProbeTest, FileExists) {
  const std::string latin = "r\xe9sum\xe9.txt";
  dir.Write("f.txt", "x");
  dir.Write(latin, "x");
  // The link's target does not exist, yet the link is expected to count as existing, so the probe
  // must look at the entry itself and not follow it.
  ASSERT_EQ(::symlink("nowhere", dir.File("dangling").c_str()), 0);
  struct Case {
    std::u16string path;
    ProbeResult expected;
  } cases[] = {
      {Dir("/f.txt"), ProbeResult::Ok},
      {Dir("/" + latin), ProbeResult::Ok},
      {Dir("/dangling"), ProbeResult::Ok},
      {Dir("/"), ProbeResult::Ok},
      {Dir("/missing.txt"), ProbeResult::NotAccessible},
      {Dir("/f.txt/x"), ProbeResult::NotAccessible},
      {u"", ProbeResult::NotAccessible},
      {Dir("/r\u0165sum\u00e9.txt"), ProbeResult::NotAccessible},
  };
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.path.c_str()), c.expected) << N(c.path);
}

TEST_F(ProbeTest, DirectoryAccessibleLeavesCurrentDirectory) {
  dir.Write("f.txt", "x");
  // Mode 0600 lacks the execute bit, without which an ordinary owner cannot enter the directory.
  ASSERT_EQ(::mkdir(dir.File("locked").c_str(), 0600), 0);
  const std::string before = Cwd();
  struct Case {
    std::u16string path;
    ProbeResult expected;
  } cases[] = {
      {Dir("/"), ProbeResult::Ok},
      {Dir(""), ProbeResult::Ok},
      {Dir("/missing/"), ProbeResult::NotAccessible},
      {Dir("/f.txt"), ProbeResult::NotAccessible},
      {u"", ProbeResult::NotAccessible},
      // Root may enter any directory.
      {Dir("/locked/"), ::geteuid() == 0 ? ProbeResult::Ok : ProbeResult::NotAccessible},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirectoryAccessible(c.path.c_str()), c.expected) << N(c.path);
    EXPECT_EQ(Cwd(), before);
  }
}

TEST_F(ProbeTest, ProbeWritableOnRealDirectories) {
  dir.Write("f.txt", "x");
  // Mode 0500 lets the owner list and enter the directory but create nothing in it.
  ASSERT_EQ(::mkdir(dir.File("ro").c_str(), 0500), 0);
  struct Case {
    std::u16string directory;
    ProbeResult expected;
  } cases[] = {
      {Dir("/"), ProbeResult::Ok},
      {Dir(""), ProbeResult::Ok},
      {Dir("/missing/"), ProbeResult::NotAccessible},
      {Dir("/f.txt/"), ProbeResult::NotAccessible},
      {u"c:\\", ProbeResult::NotAccessible},
      {Dir("/\u0100/"), ProbeResult::NotAccessible},
      // Directory permissions are not a write-protected medium.
      {Dir("/ro/"), ::geteuid() == 0 ? ProbeResult::Ok : ProbeResult::NotAccessible},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProbeWritable(c.directory.c_str()), c.expected) << N(c.directory);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"f.txt", "ro"})) << "no probe file left";
  }
  // Without a trailing separator the probe still lands inside the directory.
  fake.created.clear();
  EXPECT_EQ(ProbeWritable(Dir("").c_str()), ProbeResult::Ok);
  ASSERT_EQ(fake.created.size(), 1u);
  // With position 0, rfind can match only at the very start, so 0 means the path begins with the
  // directory and a slash. A probe name glued to the directory's own name would give npos.
  EXPECT_EQ(fake.created[0].rfind(dir.path() + "/", 0), 0u) << fake.created[0];
}

TEST_F(ProbeTest, ProbeWritableTurnsErrnoIntoResults) {
  struct Case {
    std::vector<int> results;
    ProbeResult expected;
    // EEXIST asks for another try, while the other errors here end the probe at once. Two EEXIST
    // and then a real create make 3 attempts; after a hundred EEXIST the probe gives up.
    size_t attempts;
  } cases[] = {
      {{EROFS}, ProbeResult::WriteProtected, 1},
      {{EACCES}, ProbeResult::NotPermitted, 1},
      {{EPERM}, ProbeResult::NotPermitted, 1},
      {{EIO}, ProbeResult::NotAccessible, 1},
      {{ENOSPC}, ProbeResult::NotAccessible, 1},
      {{EEXIST, EEXIST}, ProbeResult::Ok, 3},
      {std::vector<int>(100, EEXIST), ProbeResult::NotAccessible, 100},
  };
  for (const Case& c : cases) {
    fake.createResults = c.results;
    fake.created.clear();
    EXPECT_EQ(ProbeWritable(Dir().c_str()), c.expected);
    EXPECT_EQ(fake.created.size(), c.attempts);
    // A retry under the name just refused would meet the same file again.
    for (size_t i = 1; i < fake.created.size(); ++i) EXPECT_NE(fake.created[i], fake.created[i - 1]);
    EXPECT_TRUE(dir.Names().empty());
  }
}

TEST_F(ProbeTest, TargetMediumWritable) {
  dir.Write("f.txt", "x");
  const std::string d = dir.path();
  using Asked = std::vector<std::string>;
  struct Case {
    std::u16string fileName;
    int mediumError;  // of every medium asked
    bool mediumReadOnly;
    ProbeResult expected;
    // The directories asked about, in order. ENOENT and ENOTDIR lead one level up, until "/" or
    // "." has been asked; EACCES and EIO end the search at once. An empty list means the result
    // was settled before any medium was asked about.
    Asked asked;
  } cases[] = {
      {Dir("/out.txt"), 0, false, ProbeResult::Ok, {d + "/"}},
      {u"out.txt", 0, false, ProbeResult::Ok, {"."}},
      {u"/out.txt", 0, true, ProbeResult::WriteProtected, {"/"}},
      // A missing directory is the medium of the nearest one above it: the
      // create that follows reports it.
      {Dir("/missing/out.txt"), 0, false, ProbeResult::Ok, {d + "/missing/", d + "/"}},
      {Dir("/a/b/out.txt"), 0, false, ProbeResult::Ok, {d + "/a/b/", d + "/a/", d + "/"}},
      {Dir("/f.txt/out.txt"), 0, false, ProbeResult::Ok, {d + "/f.txt/", d + "/"}},
      {u"sub/dir/out.txt", ENOENT, false, ProbeResult::NotAccessible, {"sub/dir/", "sub/", "."}},
      {u"/x/y/out.txt", ENOTDIR, false, ProbeResult::NotAccessible, {"/x/y/", "/x/", "/"}},
      {u"sub/out.txt", EACCES, false, ProbeResult::NotAccessible, {"sub/"}},
      {u"sub/out.txt", EIO, false, ProbeResult::NotAccessible, {"sub/"}},
      // A DOS drive is only a name on Linux: the medium of ".".
      {u"c:\\sel.txt", 0, false, ProbeResult::Ok, {"."}},
      {u"\u0100.txt", 0, false, ProbeResult::NotAccessible, {}},
  };
  for (const Case& c : cases) {
    // With 0 and false the fake passes the question on, so the climb from the missing directories
    // comes from real errors.
    fake.mediumError = c.mediumError;
    fake.mediumReadOnly = c.mediumReadOnly;
    fake.askedMedia.clear();
    EXPECT_EQ(TargetMediumWritable(c.fileName.c_str()), c.expected) << N(c.fileName);
    EXPECT_EQ(fake.askedMedia, c.asked) << N(c.fileName);
  }
  // A directory the user may not write to is still a writable medium.
  ASSERT_EQ(::mkdir(dir.File("ro").c_str(), 0500), 0);
  fake.mediumError = 0;
  fake.mediumReadOnly = false;
  EXPECT_EQ(TargetMediumWritable(Dir("/ro/out.txt").c_str()), ProbeResult::Ok);
}

}  // namespace
