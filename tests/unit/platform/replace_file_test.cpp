/*
 * Checks that replacing a file leaves either the complete new content under the name or the old
 * file untouched, with no temporary beside it. Replacements run through one call to ReplaceFile or
 * through a FileReplacement that is opened, written and committed. Tests step in by making a
 * chosen step fail or by running code just before the rename; both settings outlast the call, so
 * the fixture clears them. Outcomes are read back from the directory as content, inode, mode,
 * owner and names, and the parts that depend on privilege look at the effective user id.
 */
#include "platform/replace_file.h"

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace {

using Names = std::vector<std::string>;
// Stands for another user. Files, links and directories are given to this id, which takes root, to
// make them foreign to the test.
constexpr uid_t kOther = 65534;

// lstat describes a link itself and not what it points to, so the tests can tell a link that
// stayed from a file that took its place.
struct stat StatOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}

// directory_iterator promises no order, so the names are sorted before they are compared with a
// fixed list.
Names ScratchNames(const std::string& directory) {
  Names names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ReplaceFileTest : public ::testing::Test {
 protected:
  // A failed ASSERT leaves a test before its own resets, and a step left failing would spoil the
  // next test.
  void TearDown() override {
    ReplaceFailAt(ReplaceStep::None);
    ReplaceBeforeRename(nullptr);
  }
  ScratchDir dir;
};

TEST_F(ReplaceFileTest, NewVersionKeepsModeAndOwner) {
  // 04750 carries the set-user-id bit, which the new file must keep as well while the owner stays
  // the same.
  for (mode_t mode : {0640, 0600, 0755, 04750}) {
    dir.Write("f", "old");
    ASSERT_EQ(::chmod(dir.File("f").c_str(), mode), 0);
    // Old and new file exist side by side until the rename, so their inode numbers cannot happen
    // to be equal.
    const ino_t before = StatOf(dir.File("f")).st_ino;
    ASSERT_TRUE(ReplaceFile(dir.File("f"), "new bytes"));
    EXPECT_EQ(dir.Read("f"), "new bytes");
    EXPECT_EQ(StatOf(dir.File("f")).st_mode & 07777, mode);
    EXPECT_NE(StatOf(dir.File("f")).st_ino, before) << "replaced, not rewritten";
    EXPECT_EQ(dir.Names(), Names{"f"}) << "no temporary left";
  }

  // A file that was not there gets what a plain create would give it.
  const mode_t mask = ::umask(027);
  // The result is kept and checked only after the umask is back, because a failed ASSERT would
  // return with the mask still changed.
  const bool created = ReplaceFile(dir.File("new"), "x");
  ::umask(mask);
  ASSERT_TRUE(created);
  // 0666 without the bits of 027 is 0640.
  EXPECT_EQ(StatOf(dir.File("new")).st_mode & 07777, 0640u);

  // Another user's file (in a directory nobody else may write) becomes this
  // user's, with the umask: root gives nothing away, set-id bits included.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
  ASSERT_EQ(::chown(dir.File("f").c_str(), kOther, kOther), 0);
  // The mode is set after the owner because chown can clear the set-id bits.
  ASSERT_EQ(::chmod(dir.File("f").c_str(), 04777), 0);
  const mode_t old = ::umask(022);
  const bool replaced = ReplaceFile(dir.File("f"), "owned");
  ::umask(old);
  ASSERT_TRUE(replaced);
  const struct stat st = StatOf(dir.File("f"));
  EXPECT_EQ(st.st_uid, 0u);
  // 0666 without 022 is 0644: neither the set-id bit nor the open write bits of 04777 came over.
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(ReplaceFileTest, AFailureLeavesTheOldFileAndNoTemporary) {
  for (ReplaceStep step : {ReplaceStep::Create, ReplaceStep::Write, ReplaceStep::Sync, ReplaceStep::Rename}) {
    const int at = static_cast<int>(step);
    dir.Write("f", "old");
    ReplaceFailAt(step);
    EXPECT_FALSE(ReplaceFile(dir.File("f"), "new")) << at;
    // The same failure with no old file there: the list of names below shows that the name was not
    // created.
    EXPECT_FALSE(ReplaceFile(dir.File("absent"), "new")) << at;
    ReplaceFailAt(ReplaceStep::None);
    EXPECT_EQ(dir.Read("f"), "old") << at;
    EXPECT_EQ(dir.Names(), Names{"f"}) << at << ": nothing created, no temporary left";
  }

  // A real write failure: files may not grow past 100 bytes.
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // A write past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write fail with EFBIG.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit goes down, so an ordinary user can raise it again afterwards.
  small.rlim_cur = 100;
  ::setrlimit(RLIMIT_FSIZE, &small);
  // The kernel may take the first 100 of the 1000 bytes and report a short write, with the error
  // coming only on the next one, so a short write must not pass for success.
  const bool replaced = ReplaceFile(dir.File("f"), std::string(1000, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  // Checked once the limit is lifted, as test output that goes to a file is bound by it too.
  EXPECT_FALSE(replaced);
  EXPECT_EQ(dir.Read("f"), "old");
  EXPECT_EQ(dir.Names(), Names{"f"});

  // Given up before Commit: nothing changes.
  {
    // The block ends without a Commit, so the destructor has to remove the temporary that holds
    // "half".
    FileReplacement replacement;
    ASSERT_TRUE(replacement.Open(dir.File("f")));
    ASSERT_TRUE(replacement.Write("half"));
  }
  EXPECT_EQ(dir.Read("f"), "old");
  EXPECT_EQ(dir.Names(), Names{"f"});

  // Neither an empty name nor one ending in a slash names a file, and the fallback must not change
  // that.
  EXPECT_FALSE(ReplaceFile("", "x", ReplaceFallback::WriteInPlace));
  EXPECT_FALSE(ReplaceFile(dir.path() + "/", "x", ReplaceFallback::WriteInPlace));
}

// Targets someone else may have planted: in `shared` (sticky and open to
// everyone, as /tmp) or in `own` (this user's), aiming at `outside`. Nothing
// outside changes, nothing is made outside, nothing blocks; the refused
// target stays as it was.
TEST_F(ReplaceFileTest, HostileTargets) {
  const bool root = ::geteuid() == 0;
  ASSERT_EQ(::mkdir(dir.File("outside").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(dir.File("shared").c_str(), 0777), 0);
  // mkdir's mode is cut by the umask, so the sticky bit and the write bits for everyone are set by
  // a separate chmod.
  ASSERT_EQ(::chmod(dir.File("shared").c_str(), 01777), 0);
  ASSERT_EQ(::mkdir(dir.File("own").c_str(), 0755), 0);
  const std::string victim = dir.File("outside/victim");

  // ASSERT macros return from the function they stand in, so this helper returns nothing and a
  // failure ends the helper, not the test.
  const auto plantLink = [&](const char* where, const std::string& to, bool foreign) {
    const std::string link = dir.File(std::string(where) + "/t");
    ASSERT_EQ(::symlink(to.c_str(), link.c_str()), 0);
    if (foreign) {
      // lchown changes the link's owner; chown would follow the link to the victim, or fail where
      // it dangles.
      ASSERT_EQ(::lchown(link.c_str(), kOther, kOther), 0);
    }
  };
  const auto inAnOpenDirectory = [&](const char* where) {
    // A directory of another user: whatever is in it may be theirs.
    if (root) {
      ASSERT_EQ(::chown(dir.File(where).c_str(), kOther, kOther), 0);
    }
  };
  struct Case {
    const char* what;
    const char* where;
    bool needsRoot;
    std::function<void()> plant;
    ReplaceRefusal refused;  // None: the name ends up holding the new bytes
  };
  // Each plant makes the name t inside its where directory, which lets one loop body check all
  // cases. The lambdas refer to locals of this test and must not outlive it.
  const std::vector<Case> cases = {
      {"own link to another directory's file", "own", false, [&] { plantLink("own", victim, false); },
       ReplaceRefusal::None},
      {"own dangling link", "own", false, [&] { plantLink("own", dir.File("outside/made"), false); },
       ReplaceRefusal::None},
      {"foreign link in a sticky directory", "shared", true, [&] { plantLink("shared", victim, true); },
       ReplaceRefusal::ForeignLink},
      {"foreign dangling link in a sticky directory", "shared", true,
       [&] { plantLink("shared", dir.File("outside/made"), true); }, ReplaceRefusal::ForeignLink},
      {"foreign link in another user's directory", "own", true,
       [&] {
         plantLink("own", victim, true);
         inAnOpenDirectory("own");
       },
       ReplaceRefusal::ForeignLink},
      {"foreign file in a sticky directory", "shared", true,
       [&] {
         dir.Write("shared/t", "theirs");
         ASSERT_EQ(::chown(dir.File("shared/t").c_str(), kOther, kOther), 0);
       },
       ReplaceRefusal::ForeignFile},
      {"FIFO", "own", false, [&] { ASSERT_EQ(::mkfifo(dir.File("own/t").c_str(), 0666), 0); },
       ReplaceRefusal::NotRegular},
      {"device", "own", true,
       [&] { ASSERT_EQ(::mknod(dir.File("own/t").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); },
       ReplaceRefusal::NotRegular},
      {"directory", "own", false, [&] { ASSERT_EQ(::mkdir(dir.File("own/t").c_str(), 0755), 0); },
       ReplaceRefusal::NotRegular},
      {"socket", "own", false,
       [&] {
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const std::string path = dir.File("own/t");
         // The strict comparison leaves room for the final zero, which comes from the zeroed
         // address since copy adds none.
         ASSERT_LT(path.size(), sizeof address.sun_path);
         path.copy(address.sun_path, path.size());
         // bind makes the socket's entry in the directory, and the entry stays after the
         // descriptor is closed.
         ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(s);
       },
       ReplaceRefusal::NotRegular},
  };
  for (const Case& c : cases) {
    // A refusal has to hold with the fallback too: writing in place through a link would put the
    // new bytes into the victim.
    for (ReplaceFallback fallback : {ReplaceFallback::Fail, ReplaceFallback::WriteInPlace}) {
      SCOPED_TRACE(c.what);
      if (c.needsRoot && !root) continue;
      dir.Write("outside/victim", "secret");
      ::chmod(victim.c_str(), 0600);
      c.plant();
      const std::string target = dir.File(std::string(c.where) + "/t");
      const struct stat before = StatOf(target);

      FileReplacement replacement(fallback);
      // A refused Open ends the chain, so neither Write nor Commit is called on a replacement that
      // did not open.
      const bool opened = replacement.Open(target) && replacement.Write("new") && replacement.Commit();
      EXPECT_EQ(replacement.refusal(), c.refused);
      EXPECT_EQ(opened, c.refused == ReplaceRefusal::None);
      EXPECT_EQ(dir.Read("outside/victim"), "secret");
      EXPECT_EQ(dir.Names(), (Names{"outside", "own", "shared"}));
      EXPECT_EQ(ScratchNames(dir.File("outside")), Names{"victim"}) << "nothing made outside";
      const struct stat after = StatOf(target);
      if (c.refused == ReplaceRefusal::None) {
        EXPECT_TRUE(S_ISREG(after.st_mode)) << "the link is replaced by the file";
        EXPECT_EQ(dir.Read(std::string(c.where) + "/t"), "new");
      } else {
        EXPECT_EQ(after.st_ino, before.st_ino) << "the refused target stays";
        // The refusal can also be read without the object, with the path as it was given to Open.
        EXPECT_EQ(LastReplaceRefusal().path, target);
        EXPECT_EQ(LastReplaceRefusal().kind, c.refused);
      }
      std::error_code ec;
      // remove_all takes away a link itself and not its target, so one call clears files, links,
      // directories and sockets alike.
      std::filesystem::remove_all(dir.File(std::string(c.where) + "/t"), ec);
      // One case gives this directory away; the next round needs it back as the user's own.
      EXPECT_EQ(::chown(dir.File("own").c_str(), ::geteuid(), ::getegid()), 0);
    }
  }
}

// The target or its directory changes between the look-up and the rename:
// the new file still lands under the name in the directory first opened.
TEST_F(ReplaceFileTest, ChangesBetweenOpenAndCommit) {
  ASSERT_EQ(::mkdir(dir.File("outside").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(dir.File("d").c_str(), 0755), 0);
  dir.Write("outside/victim", "secret");
  const std::string victim = dir.File("outside/victim");
  struct Case {
    const char* what;
    std::function<void(const std::string&)> swap;
    // In the last case d becomes moved, and the name d then leads to outside. A rename tied to the
    // directory opened at the start arrives in moved/t, while one that looked the path up again
    // would make outside/t.
    const char* landsIn;  // where the new bytes are found afterwards
  };
  const std::vector<Case> cases = {
      {"target becomes a link",
       [&](const std::string& target) {
         ::unlink(target.c_str());
         ASSERT_EQ(::symlink(victim.c_str(), target.c_str()), 0);
       },
       "d/t"},
      {"target becomes a hard link to the victim",
       [&](const std::string& target) {
         ::unlink(target.c_str());
         ASSERT_EQ(::link(victim.c_str(), target.c_str()), 0);
       },
       "d/t"},
      {"directory moved away, a link to outside in its place",
       [&](const std::string&) {
         ASSERT_EQ(::rename(dir.File("d").c_str(), dir.File("moved").c_str()), 0);
         ASSERT_EQ(::symlink(dir.File("outside").c_str(), dir.File("d").c_str()), 0);
       },
       "moved/t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("d/t", "old");
    ReplaceBeforeRename(c.swap);
    EXPECT_TRUE(ReplaceFile(dir.File("d/t"), "new"));
    ReplaceBeforeRename(nullptr);
    // After the hard link swap, target and victim are one inode, so writing into the target would
    // change the victim; a rename only gives the name to another file.
    EXPECT_EQ(dir.Read("outside/victim"), "secret");
    EXPECT_EQ(dir.Read(c.landsIn), "new");
    std::error_code ec;
    // True only after the case that moved the directory. The link is removed and d gets its name
    // back, as the checks below and a further case expect it.
    if (std::filesystem::is_symlink(dir.File("d"), ec)) {
      std::filesystem::remove(dir.File("d"));
      std::filesystem::rename(dir.File("moved"), dir.File("d"));
    }
    EXPECT_EQ(ScratchNames(dir.File("outside")), Names{"victim"}) << "nothing made outside";
    EXPECT_EQ(dir.Names(), (Names{"d", "outside"}));
  }
}

TEST_F(ReplaceFileTest, WritesInPlaceOnlyWhereAsked) {
  // No new file can be made beside it: only the fallback writes the target.
  ReplaceFailAt(ReplaceStep::Create);
  // The failing Create step stays set to the end of the test, so each replacement below meets it.
  dir.Write("f", "old");
  EXPECT_FALSE(ReplaceFile(dir.File("f"), "new"));
  EXPECT_EQ(dir.Read("f"), "old");
  const ino_t inode = StatOf(dir.File("f")).st_ino;
  ASSERT_TRUE(ReplaceFile(dir.File("f"), "new", ReplaceFallback::WriteInPlace));
  EXPECT_EQ(dir.Read("f"), "new");
  // An unchanged inode shows that the bytes went into the old file itself.
  EXPECT_EQ(StatOf(dir.File("f")).st_ino, inode);
  // A file that is not there is not made by the fallback.
  EXPECT_FALSE(ReplaceFile(dir.File("absent"), "new", ReplaceFallback::WriteInPlace));
  EXPECT_EQ(dir.Names(), Names{"f"});
}

// New files of killed processes are removed by the next replacement in the
// same directory, whatever its target; those of live processes, other
// users' files and look-alike names stay.
TEST_F(ReplaceFileTest, StrayFilesOfDeadProcessesGo) {
  // Once waited for, the child is no longer even a zombie, so its pid names no running process.
  const pid_t dead = [] {
    const pid_t child = ::fork();
    // _exit leaves without running the exit handlers or flushing the buffers copied from the test
    // process.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
  }();
  // The parent is a running process other than the one doing the replacement.
  const std::string live = std::to_string(::getppid());
  const std::string gone = std::to_string(dead);
  // A stray is named after its target, then the marker, the process id, a dash and six characters.
  // The c.txt name below has eight after the dash and so must stay.
  dir.Write("a.txt.kestrix-" + gone + "-AbC123", "stray");
  dir.Write("sel.ini.kestrix-" + gone + "-zzzzzz", "stray");
  dir.Write("b.txt.kestrix-" + live + "-AbC123", "being written");
  dir.Write("c.txt.kestrix-" + gone + "-toolong1", "not ours");
  dir.Write(".kestrix-" + gone + "-AbC123", "no target name");
  if (::geteuid() == 0) {
    dir.Write("d.txt.kestrix-" + gone + "-qwerty", "another user's");
    ASSERT_EQ(::chown(dir.File("d.txt.kestrix-" + gone + "-qwerty").c_str(), kOther, kOther), 0);
  }
  ASSERT_TRUE(ReplaceFile(dir.File("other.txt"), "x"));
  Names expected = {".kestrix-" + gone + "-AbC123", "b.txt.kestrix-" + live + "-AbC123",
                    "c.txt.kestrix-" + gone + "-toolong1", "other.txt"};
  // Index 3 lies between c.txt and other.txt, which keeps the expected list sorted.
  if (::geteuid() == 0) expected.insert(expected.begin() + 3, "d.txt.kestrix-" + gone + "-qwerty");
  EXPECT_EQ(dir.Names(), expected);
}

// What a process that may not write everything meets: a directory it may not
// create files in, and a file it may not write.
TEST_F(ReplaceFileTest, PermissionsOfTheDirectoryAndTheFile) {
  // Open to everyone, so that a refusal for kept below cannot come from the directory.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  ASSERT_EQ(::mkdir(dir.File("locked").c_str(), 0755), 0);
  dir.Write("locked/open", "old");
  ASSERT_EQ(::chmod(dir.File("locked/open").c_str(), 0666), 0);
  dir.Write("kept", "old");
  ASSERT_EQ(::chmod(dir.File("kept").c_str(), 0444), 0);
  // Under root the directory belongs to root and 0755 already keeps an ordinary user from creating
  // in it. Otherwise the test's own user is the owner and has to lose the write bit.
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(dir.File("locked").c_str(), 0555), 0);
  }

  const std::string open = dir.File("locked/open");
  const std::string kept = dir.File("kept");
  EXPECT_TRUE(RunAsOrdinaryUser([&] { return !ReplaceFile(open, "new"); }));
  EXPECT_EQ(dir.Read("locked/open"), "old");
  // No temporary can be made in locked, but the file's mode 0666 lets anyone write it, so the
  // fallback succeeds where the call above failed.
  EXPECT_TRUE(RunAsOrdinaryUser([&] { return ReplaceFile(open, "new", ReplaceFallback::WriteInPlace); }));
  EXPECT_EQ(dir.Read("locked/open"), "new");

  // The kernel would allow a rename over kept, since that needs only the directory's permission.
  // The refusal has to come from the file's own mode, 0444, with either fallback.
  for (ReplaceFallback fallback : {ReplaceFallback::Fail, ReplaceFallback::WriteInPlace}) {
    EXPECT_TRUE(RunAsOrdinaryUser([&] { return !ReplaceFile(kept, "new", fallback); }));
  }
  EXPECT_EQ(dir.Read("kept"), "old");
  EXPECT_EQ(dir.Names(), (Names{"kept", "locked"}));
  ::chmod(dir.File("locked").c_str(), 0755);
}

}  // namespace
