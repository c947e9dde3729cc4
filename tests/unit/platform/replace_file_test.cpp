#include "platform/replace_file.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace {

using Names = std::vector<std::string>;

struct stat StatOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}

class ReplaceFileTest : public ::testing::Test {
 protected:
  void TearDown() override { ReplaceFailAt(ReplaceStep::None); }
  ScratchDir dir;
};

TEST_F(ReplaceFileTest, NewVersionKeepsModeAndOwner) {
  for (mode_t mode : {0640, 0600, 0755, 04750}) {
    dir.Write("f", "old");
    ASSERT_EQ(::chmod(dir.File("f").c_str(), mode), 0);
    const ino_t before = StatOf(dir.File("f")).st_ino;
    ASSERT_TRUE(ReplaceFile(dir.File("f"), "new bytes"));
    EXPECT_EQ(dir.Read("f"), "new bytes");
    EXPECT_EQ(StatOf(dir.File("f")).st_mode & 07777, mode);
    EXPECT_NE(StatOf(dir.File("f")).st_ino, before) << "replaced, not rewritten";
    EXPECT_EQ(dir.Names(), Names{"f"}) << "no temporary left";
  }

  // A file that was not there gets what a plain create would give it.
  const mode_t mask = ::umask(027);
  const bool created = ReplaceFile(dir.File("new"), "x");
  ::umask(mask);
  ASSERT_TRUE(created);
  EXPECT_EQ(StatOf(dir.File("new")).st_mode & 07777, 0640u);

  // A run under sudo must not take the user's file away.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
  ASSERT_EQ(::chown(dir.File("f").c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(dir.File("f").c_str(), 04750), 0);
  ASSERT_TRUE(ReplaceFile(dir.File("f"), "owned"));
  const struct stat st = StatOf(dir.File("f"));
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 04750u) << "set-id bits survive the change of owner";
}

TEST_F(ReplaceFileTest, AFailureLeavesTheOldFileAndNoTemporary) {
  for (ReplaceStep step : {ReplaceStep::Create, ReplaceStep::Write, ReplaceStep::Sync, ReplaceStep::Rename}) {
    const int at = static_cast<int>(step);
    dir.Write("f", "old");
    ReplaceFailAt(step);
    EXPECT_FALSE(ReplaceFile(dir.File("f"), "new")) << at;
    EXPECT_FALSE(ReplaceFile(dir.File("absent"), "new")) << at;
    ReplaceFailAt(ReplaceStep::None);
    EXPECT_EQ(dir.Read("f"), "old") << at;
    EXPECT_EQ(dir.Names(), Names{"f"}) << at << ": nothing created, no temporary left";
  }

  // A real write failure: files may not grow past 100 bytes.
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 100;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const bool replaced = ReplaceFile(dir.File("f"), std::string(1000, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(replaced);
  EXPECT_EQ(dir.Read("f"), "old");
  EXPECT_EQ(dir.Names(), Names{"f"});

  // Given up before Commit: nothing changes.
  {
    FileReplacement replacement;
    ASSERT_TRUE(replacement.Open(dir.File("f")));
    ASSERT_TRUE(replacement.Write("half"));
  }
  EXPECT_EQ(dir.Read("f"), "old");
  EXPECT_EQ(dir.Names(), Names{"f"});
}

TEST_F(ReplaceFileTest, WritesInPlaceOnlyWhereAsked) {
  // Through a symbolic link the file it names is replaced; the link stays.
  ASSERT_EQ(::mkdir(dir.File("real").c_str(), 0755), 0);
  dir.Write("real/target", "old");
  ASSERT_EQ(::symlink("real/target", dir.File("link").c_str()), 0);
  ASSERT_TRUE(ReplaceFile(dir.File("link"), "new"));
  EXPECT_TRUE(S_ISLNK(StatOf(dir.File("link")).st_mode));
  EXPECT_EQ(dir.Read("real/target"), "new");
  EXPECT_EQ(dir.Names(), (Names{"link", "real"}));

  // A link to nothing yet can only be written through.
  ASSERT_EQ(::symlink("real/later", dir.File("dangling").c_str()), 0);
  EXPECT_FALSE(ReplaceFile(dir.File("dangling"), "x"));
  EXPECT_FALSE(std::filesystem::exists(dir.File("real/later")));
  ASSERT_TRUE(ReplaceFile(dir.File("dangling"), "x", ReplaceFallback::WriteInPlace));
  EXPECT_EQ(dir.Read("real/later"), "x");

  EXPECT_FALSE(ReplaceFile("", "x", ReplaceFallback::WriteInPlace));

  // No new file can be made beside it: only the fallback writes the target.
  ReplaceFailAt(ReplaceStep::Create);
  dir.Write("f", "old");
  EXPECT_FALSE(ReplaceFile(dir.File("f"), "new"));
  EXPECT_EQ(dir.Read("f"), "old");
  const ino_t inode = StatOf(dir.File("f")).st_ino;
  ASSERT_TRUE(ReplaceFile(dir.File("f"), "new", ReplaceFallback::WriteInPlace));
  EXPECT_EQ(dir.Read("f"), "new");
  EXPECT_EQ(StatOf(dir.File("f")).st_ino, inode);
}

// What a process that may not write everything meets: a directory it may not
// create files in, and a file it may not write.
TEST_F(ReplaceFileTest, PermissionsOfTheDirectoryAndTheFile) {
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  ASSERT_EQ(::mkdir(dir.File("locked").c_str(), 0755), 0);
  dir.Write("locked/open", "old");
  ASSERT_EQ(::chmod(dir.File("locked/open").c_str(), 0666), 0);
  dir.Write("kept", "old");
  ASSERT_EQ(::chmod(dir.File("kept").c_str(), 0444), 0);
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(dir.File("locked").c_str(), 0555), 0);
  }

  const std::string open = dir.File("locked/open");
  const std::string kept = dir.File("kept");
  EXPECT_TRUE(RunAsOrdinaryUser([&] { return !ReplaceFile(open, "new"); }));
  EXPECT_EQ(dir.Read("locked/open"), "old");
  EXPECT_TRUE(RunAsOrdinaryUser([&] { return ReplaceFile(open, "new", ReplaceFallback::WriteInPlace); }));
  EXPECT_EQ(dir.Read("locked/open"), "new");

  for (ReplaceFallback fallback : {ReplaceFallback::Fail, ReplaceFallback::WriteInPlace}) {
    EXPECT_TRUE(RunAsOrdinaryUser([&] { return !ReplaceFile(kept, "new", fallback); }));
  }
  EXPECT_EQ(dir.Read("kept"), "old");
  EXPECT_EQ(dir.Names(), (Names{"kept", "locked"}));
  ::chmod(dir.File("locked").c_str(), 0755);
}

}  // namespace
