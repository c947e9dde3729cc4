/*
 * Checks path helpers in two groups. The first works on strings alone: splitting, normalizing,
 * shortening and judging names, with tables of input and expected result. The second asks whether
 * files, directories and media can be used, on a scratch directory with real entries. There
 * FakeFiles stands between the helpers and the real file system: it records the paths it is asked
 * for and returns the errors a test has set, so that conditions hard to bring about on a real
 * disk, such as a read-only medium, can be tested.
 */
#include "ui/path.h"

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

TEST(WideSplitPath, SplitsIntoFourParts) {
  // The 200-letter name is cut to 146, which with its 4-character extension makes 150. The name
  // gives way and the extension stays whole.
  const std::string longName(200, 'n');
  struct Case {
    std::u16string path;
    // The last dot after the last separator starts the extension: a.b.c gives a.b and .c, the dot
    // in dir.d\name starts none, and .bashrc is all extension with an empty name. Two separators
    // at the start make the host the drive part, which ends at the next separator or dot, so
    // //srv.dom/f gives //srv and .dom/.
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
    // Empty parts still take up their terminator. For the path "name", the directory is at offset
    // 1, the name at 2 and the extension at 2 + 4 + 1 = 7.
    EXPECT_EQ(directory, drive + WideLength(drive) + 1);
    EXPECT_EQ(name, directory + WideLength(directory) + 1);
    EXPECT_EQ(extension, name + WideLength(name) + 1);
  }
  char16_t buffer[kSplitBufferUnits];
  char16_t* extension = nullptr;
  // A caller may pass null for the parts it does not want.
  WideSplitPath(u"a\\b.c", buffer, nullptr, nullptr, nullptr, &extension);
  EXPECT_EQ(std::u16string(extension), u".c");
}

TEST(NormalizePath, ResolvesComponents) {
  // The base alone has 3 + 250 + 1 = 254 units. With the long path added, the expected text ends
  // at kNormalizePathMax at the latest.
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
    // The path is rewritten in place, so it needs a buffer of its own with room for the longest
    // result and its terminator.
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
    // The two checks are independent. A blank or a separator fails the first while the lengths
    // satisfy the second. A ninth letter in the name, a fourth in the extension or nothing before
    // the dot fails the second alone.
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

// Passes through to the real file system unless told to fail.
class FakeFiles : public FileSystem {
 public:
  int CreateExclusive(const char* path) override {
    // Recorded before the result is known, so failed tries count as well.
    created.push_back(path);
    // Queued results are used up one per call, and an empty queue leads to the real file system:
    // after {EEXIST, EEXIST} the third create is real.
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
    // Unlike the queue of create results, these two settings last until they are changed, and an
    // error wins over the read-only answer.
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
  void SetUp() override { SetFiles(&fake); }
  // fake is a member of the test, so it has to be unhooked before it is destroyed.
  void TearDown() override { SetFiles(nullptr); }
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
  // A link to nowhere is expected to exist, so the check must look at the entry itself and not at
  // its target.
  ASSERT_EQ(::symlink("nowhere", dir.File("dangling").c_str()), 0);
  struct Case {
    std::u16string path;
    StatusWord expected;
  } cases[] = {
      {Dir("/f.txt"), kStatusOk},
      {Dir("/" + latin), kStatusOk},
      {Dir("/dangling"), kStatusOk},
      {Dir("/"), kStatusOk},
      {Dir("/missing.txt"), kStatusFileNotFound},
      {Dir("/f.txt/x"), kStatusFileNotFound},
      {u"", kStatusFileNotFound},
      {Dir("/r\u0165sum\u00e9.txt"), kStatusFileNotFound},
  };
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.path.c_str()), c.expected) << N(c.path);
}

TEST_F(ProbeTest, DirectoryAccessibleLeavesCurrentDirectory) {
  dir.Write("f.txt", "x");
  // Mode 0600 has no execute bit, and without one an ordinary user cannot enter a directory.
  ASSERT_EQ(::mkdir(dir.File("locked").c_str(), 0600), 0);
  const std::string before = Cwd();
  struct Case {
    std::u16string path;
    StatusWord expected;
  } cases[] = {
      {Dir("/"), kStatusOk},
      {Dir(""), kStatusOk},
      {Dir("/missing/"), kStatusDirNotAccessible},
      {Dir("/f.txt"), kStatusDirNotAccessible},
      {u"", kStatusDirNotAccessible},
      // Root may enter any directory.
      {Dir("/locked/"), ::geteuid() == 0 ? kStatusOk : kStatusDirNotAccessible},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirectoryAccessible(c.path.c_str()), c.expected) << N(c.path);
    // Checked after the failing paths too, since a changed current directory would affect the
    // whole process.
    EXPECT_EQ(Cwd(), before);
  }
}

TEST_F(ProbeTest, ProbeWritableOnRealDirectories) {
  dir.Write("f.txt", "x");
  // Mode 0500 lets the owner enter and read the directory but not make a file in it.
  ASSERT_EQ(::mkdir(dir.File("ro").c_str(), 0500), 0);
  struct Case {
    std::u16string directory;
    int32_t expected;
  } cases[] = {
      {Dir("/"), kProbeWritable},
      {Dir(""), kProbeWritable},
      {Dir("/missing/"), kProbeNotAccessible},
      {Dir("/f.txt/"), kProbeNotAccessible},
      {u"c:\\", kProbeNotAccessible},
      {Dir("/\u0100/"), kProbeNotAccessible},
      // Directory permissions are not a write-protected medium.
      {Dir("/ro/"), ::geteuid() == 0 ? kProbeWritable : kProbeNotAccessible},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProbeWritable(c.directory.c_str()), c.expected) << N(c.directory);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"f.txt", "ro"})) << "no probe file left";
  }
  // Without a trailing separator the probe still lands inside the directory.
  fake.created.clear();
  EXPECT_EQ(ProbeWritable(Dir("").c_str()), kProbeWritable);
  ASSERT_EQ(fake.created.size(), 1u);
  // Joining directory and probe name without a separator would put the file beside the directory,
  // and this prefix check would catch it.
  EXPECT_EQ(fake.created[0].rfind(dir.path() + "/", 0), 0u) << fake.created[0];
}

TEST_F(ProbeTest, ProbeWritableTurnsErrnoIntoResults) {
  struct Case {
    std::vector<int> results;
    int32_t expected;
    // EEXIST leads to another try: two of them and a real create make 3 attempts, and after 100
    // the probe gives up. The other errors listed end it at the first.
    size_t attempts;
  } cases[] = {
      {{EROFS}, kProbeWriteProtected, 1},
      {{EACCES}, kProbeNotAccessible, 1},
      {{EIO}, kProbeNotAccessible, 1},
      {{ENOSPC}, kProbeNotAccessible, 1},
      {{EEXIST, EEXIST}, kProbeWritable, 3},
      {std::vector<int>(100, EEXIST), kProbeNotAccessible, 100},
  };
  for (const Case& c : cases) {
    fake.createResults = c.results;
    fake.created.clear();
    EXPECT_EQ(ProbeWritable(Dir().c_str()), c.expected);
    EXPECT_EQ(fake.created.size(), c.attempts);
    // A retry under the same name would meet the same existing file again.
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
    int expected;
    // The media asked, in order. On ENOENT or ENOTDIR the search goes one directory up, as far as
    // / for an absolute path or . for a relative one. EACCES and EIO end it at once. An empty list
    // means that the name was refused before a medium was asked, as with the drive letter.
    Asked asked;
  } cases[] = {
      {Dir("/out.txt"), 0, false, kProbeWritable, {d + "/"}},
      {u"out.txt", 0, false, kProbeWritable, {"."}},
      {u"/out.txt", 0, true, kProbeWriteProtected, {"/"}},
      // A missing directory is the medium of the nearest one above it: the
      // create that follows reports it.
      {Dir("/missing/out.txt"), 0, false, kProbeWritable, {d + "/missing/", d + "/"}},
      {Dir("/a/b/out.txt"), 0, false, kProbeWritable, {d + "/a/b/", d + "/a/", d + "/"}},
      {Dir("/f.txt/out.txt"), 0, false, kProbeWritable, {d + "/f.txt/", d + "/"}},
      {u"sub/dir/out.txt", ENOENT, false, kProbeNotAccessible, {"sub/dir/", "sub/", "."}},
      {u"/x/y/out.txt", ENOTDIR, false, kProbeNotAccessible, {"/x/y/", "/x/", "/"}},
      {u"sub/out.txt", EACCES, false, kProbeNotAccessible, {"sub/"}},
      {u"sub/out.txt", EIO, false, kProbeNotAccessible, {"sub/"}},
      {u"c:\\sel.txt", 0, false, kProbeNotAccessible, {}},
      {u"\u0100.txt", 0, false, kProbeNotAccessible, {}},
  };
  for (const Case& c : cases) {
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
  // ProbeWritable reports a directory of this mode as not accessible unless run by root; here the
  // medium alone decides.
  EXPECT_EQ(TargetMediumWritable(Dir("/ro/out.txt").c_str()), kProbeWritable);
}

}  // namespace
