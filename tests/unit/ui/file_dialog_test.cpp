// The file dialog on the in-memory screen, over scratch directories: what
// the operator types or picks, and the path the dialog hands back.
#include "ui/file_dialog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/path_text.h"
#include "base/wide.h"
#include "platform/file_system.h"
#include "support/scratch_dir.h"
#include "ui/edit_field.h"
#include "unit/ui/toolkit_fixture.h"

namespace {

// Convert between the bytes of file names and screens and the 16-bit strings the dialog works
// with.
std::u16string W(const std::string& s) { return WideFromNarrow(s); }
std::string N(const std::u16string& s) { return NarrowFromWide(s); }

// Scripted keys that show the test the screen at each read.
class WatchedKeys : public KeySource {
 public:
  // The callback runs before the key is handed out, so the screen it sees shows the effect of all
  // earlier keys and not of this one. It also runs for a read after the script has run out.
  KeyEvent Read() override {
    if (onRead) onRead();
    return script.Read();
  }
  // Asking whether a key is ready does not call onRead, so polling adds no screens.
  bool KeyReady() override { return script.KeyReady(); }
  ScriptedKeys script;
  std::function<void()> onRead;
};

// Passes through to the real file system unless told otherwise.
class FakeFiles : public FileSystem {
 public:
  // Each attempt is noted, refused ones too. With createError set the disk is not touched and that
  // error is returned.
  int CreateExclusive(const char* path) override {
    created.push_back(path);
    return createError ? createError : RealFiles().CreateExclusive(path);
  }
  int Remove(const char* path) override { return RealFiles().Remove(path); }
  int MediumReadOnly(const char* path, bool* readOnly) override {
    const int error = RealFiles().MediumReadOnly(path, readOnly);
    // The real answer is overridden only if the query succeeded. An empty prefix has to be ruled
    // out, because it would match every path.
    if (error == 0 && !readOnlyUnder.empty() && std::string(path).rfind(readOnlyUnder, 0) == 0) *readOnly = true;
    return error;
  }
  // An errno value to refuse with; 0 lets creation through.
  int createError = 0;
  std::string readOnlyUnder;  // paths starting with this lie on a read-only medium
  std::vector<std::string> created;
};

// Empties a file that already exists. A failed open is not reported here and shows up only in the
// test's later checks.
void Touch(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) ::close(fd);
}

class FileDialogTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    // The base set-up comes first, so that these key and file sources are the ones in effect.
    SetKeys(&watched);
    SetFiles(&files);
    const char* home = std::getenv("HOME");
    // Copied, because the string getenv points to may change once HOME is set below.
    savedHome_ = home ? home : "";
    // Keeps an unset HOME apart from an empty one, so that TearDown can restore either.
    hadHome_ = home != nullptr;
    root = dir.path() + "/";
    // Every test has this directory, so it appears in the lists, and the scripts count it when
    // they move down.
    ASSERT_EQ(::mkdir((root + "home").c_str(), 0755), 0);
    ::setenv("HOME", (root + "home").c_str(), 1);
    // A dialog that is given no start directory opens in the current one.
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    // Every row ends in a line feed, by which DirectoryLine and FileRows find their rows. Entry i
    // of seen is the screen after i keys.
    watched.onRead = [this] {
      std::string screen;
      for (int32_t y = 0; y < console.Rows(); ++y) screen += console.Row(y) + "\n";
      seen.push_back(screen);
    };
  }
  void TearDown() override {
    if (hadHome_) ::setenv("HOME", savedHome_.c_str(), 1);
    else ::unsetenv("HOME");
    // Detaches the fake, which is a member of this fixture and goes away with it.
    SetFiles(nullptr);
    ToolkitTest::TearDown();
  }

  void Type(const std::u16string& text) { watched.script.PushText(text.c_str()); }
  void Type(const std::string& bytes) { Type(W(bytes)); }
  void Keys(std::initializer_list<KeyCode> pressed) {
    for (KeyCode k : pressed) watched.script.Push(k);
  }
  // Types a text into the field and presses Enter.
  void Enter(const std::string& bytes) {
    // Only queues the keys. Nothing happens until Run, so a test writes down its whole dialogue in
    // advance, with the keys for error boxes and questions.
    Type(bytes);
    Keys({Key::kEnter});
  }

  // Starts from new parameters, so results of an earlier run cannot pass for this one's. Tests
  // that set other fields have to call FileDialog themselves.
  FileDialogResult Run(uint16_t mode, const char16_t* extension = nullptr) {
    params = FileDialogParams{};
    params.mode = mode;
    params.defaultExtension = extension;
    // The screens of the last run only are kept, so Saw and Times never count an earlier dialog.
    seen.clear();
    return FileDialog(&params);
  }
  // Whether any screen the dialog waited on showed the text.
  bool Saw(const std::string& text) const {
    for (const std::string& screen : seen)
      if (screen.find(text) != std::string::npos) return true;
    return false;
  }
  // How many screens the dialog waited on showed the text.
  size_t Times(const std::string& text) const {
    // Counts screens and not appearances: a message that stays up for three reads counts three
    // times, and a question answered with one key counts once.
    size_t n = 0;
    for (const std::string& screen : seen)
      if (screen.find(text) != std::string::npos) ++n;
    return n;
  }
  // The directory line (row 8, columns 12..66) of the screen at read i.
  std::string DirectoryLine(size_t i) const {
    // Skips eight line feeds to reach row 8. The caller checks first that screen i exists.
    size_t at = 0;
    for (int row = 0; row < 8; ++row) at = seen[i].find('\n', at) + 1;
    return seen[i].substr(at + 12, 55);
  }
  // The file list's rows (columns 13..39, rows 10..18) at read i, trimmed.
  std::vector<std::string> FileRows(size_t i) const {
    std::vector<std::string> rows;
    size_t at = 0;
    for (int row = 0; row < 10; ++row) at = seen[i].find('\n', at) + 1;
    for (int row = 10; row <= 18; ++row) {
      std::string text = seen[i].substr(at + 13, 27);
      // On a blank row nothing is found, and npos + 1 wraps to 0, so the whole row is erased and
      // then left out.
      text.erase(text.find_last_not_of(' ') + 1);
      // The first column is not part of the name, which leaves 26 cells; longer names are compared
      // by their first 26 characters.
      if (!text.empty()) rows.push_back(text.substr(1));
      at = seen[i].find('\n', at) + 1;
    }
    return rows;
  }

  ScratchDir dir;
  std::string root;  // the scratch directory with its '/'
  // Declared after dir and so destroyed before it, so that the process does not stand in the
  // scratch directory when that goes.
  CurrentDirectoryGuard cwd;
  WatchedKeys watched;
  FakeFiles files;
  FileDialogParams params;
  std::vector<std::string> seen;

 private:
  std::string savedHome_;
  bool hadHome_ = false;
};

// Refusals give the system's reason.
constexpr char kWriteProtected[] = "*ERROR* Read-only file system.";
constexpr char kIoError[] = "*ERROR* Input/output error.";
constexpr char kPathNotFound[] = "*ERROR* No such file or directory.";
constexpr char kPermissionDenied[] = "*ERROR* Permission denied.";
// From here on the wording is the dialog's own. A missing file gets this text, while a missing
// directory gets the system's.
constexpr char kFileNotFound[] = "*ERROR* File was not found.";
constexpr char kNoName[] = "No file name entered, please enter file name.";
constexpr char kInvalidName[] = "*ERROR* Invalid file name.";
constexpr char kOverwrite[] = "File exists, overwrite?";
constexpr char kNotPermitted[] = "*ERROR* You may not create files in this directory.";

// --- what is listed --------------------------------------------------------

TEST_F(FileDialogTest, ListsRegularFilesAndEnterableDirectoriesSortedWithoutHiddenNames) {
  for (const char* name : {"b.txt", "a.txt", "C.txt", ".hidden", "notes", "with blank.txt"}) Touch(root + name);
  Touch(root + "caf\xc3\xa9.txt");
  // A link counts as what it leads to: this one is listed as a file, the one to nowhere is left
  // out, and ldir below appears among the directories.
  ASSERT_EQ(::symlink("a.txt", (root + "link.txt").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", (root + "dangling.txt").c_str()), 0);
  ASSERT_EQ(::mkfifo((root + "fifo.txt").c_str(), 0600), 0);
  for (const char* name : {"zdir", "adir", ".git"}) ASSERT_EQ(::mkdir((root + name).c_str(), 0755), 0);
  ASSERT_EQ(::symlink("adir", (root + "ldir").c_str()), 0);

  ListBox list;
  BuildFileList(&list, u" Files ", {12, 9, 40, 19}, W(root), u"*.*", nullptr);
  std::vector<std::string> names;
  for (uint16_t i = 0; i < list.itemCount; ++i) {
    names.push_back(N(ListEntryText(list, i)));
    EXPECT_EQ(ListEntryKind(list, i), FileEntry::Name);
  }
  // The order is by byte value, so the capital C comes before a. The name "notes" shows that *.*
  // also takes names without a full stop.
  EXPECT_EQ(names, (std::vector<std::string>{"C.txt", "a.txt", "b.txt", "caf\xc3\xa9.txt", "link.txt", "notes",
                                             "with blank.txt"}));

  BuildFileList(&list, u" Files ", {12, 9, 40, 19}, W(root), u"*.txt", nullptr);
  // All of the seven files but "notes".
  EXPECT_EQ(list.itemCount, 6);
  BuildFileList(&list, u" Files ", {12, 9, 40, 19}, W(root), u"[ab]*", nullptr);
  // Only a.txt and b.txt; adir would match too, but directories are not in this list.
  EXPECT_EQ(list.itemCount, 2);
  // Several patterns, blank-separated: a name any of them matches.
  Touch(root + "d.hex");
  Touch(root + "e.json");
  // The two blanks in a row must not count as an empty pattern between them.
  BuildFileList(&list, u" Files ", {12, 9, 40, 19}, W(root), u"b* *.hex  *.json", nullptr);
  std::vector<std::string> matched;
  for (uint16_t i = 0; i < list.itemCount; ++i) matched.push_back(N(ListEntryText(list, i)));
  EXPECT_EQ(matched, (std::vector<std::string>{"b.txt", "d.hex", "e.json"}));
  ::unlink((root + "d.hex").c_str());
  ::unlink((root + "e.json").c_str());
  BuildFileList(&list, u" Files ", {12, 9, 40, 19}, W(root + "missing/"), u"*.*", nullptr);
  EXPECT_EQ(list.itemCount, 0);
  EXPECT_EQ(list.right, 40u);  // drawn as an empty box in its place

  const std::vector<std::u16string> places = {u"/", u"/mnt/usb/"};
  // The places follow the directories in the order given and are not checked: /mnt/usb/ need not
  // exist to be listed.
  BuildDirectoryList(&list, u" Directories ", {41, 9, 68, 19}, W(root), places, nullptr);
  std::vector<std::pair<std::string, FileEntry>> entries;
  for (uint16_t i = 0; i < list.itemCount; ++i) entries.emplace_back(N(ListEntryText(list, i)), ListEntryKind(list, i));
  EXPECT_EQ(entries, (std::vector<std::pair<std::string, FileEntry>>{{"../", FileEntry::Parent},
                                                                     {"adir/", FileEntry::Name},
                                                                     {"home/", FileEntry::Name},
                                                                     {"ldir/", FileEntry::Name},
                                                                     {"zdir/", FileEntry::Name},
                                                                     {"/", FileEntry::Place},
                                                                     {"/mnt/usb/", FileEntry::Place}}));
  // No way up from the root.
  BuildDirectoryList(&list, u" Directories ", {41, 9, 68, 19}, u"/", places, nullptr);
  // At the root the list still needs an entry, or the check of its first one would say nothing.
  ASSERT_GT(list.itemCount, 0);
  EXPECT_NE(ListEntryKind(list, 0), FileEntry::Parent);
  ListBoxDestroy(&list);
}

TEST_F(FileDialogTest, DirectoriesTheProcessMayNotEnterAreNotListed) {
  ASSERT_EQ(::mkdir((root + "open").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((root + "shut").c_str(), 0700), 0);
  // The other user must be able to enter the scratch directory itself, otherwise nothing in it
  // could be listed.
  ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
  const std::string base = root;
  // The function reports through its bool alone, so all conditions are gathered into one value.
  EXPECT_TRUE(RunAsOrdinaryUser([&base] {
    ListBox list;
    BuildDirectoryList(&list, nullptr, {41, 9, 68, 19}, W(base), {}, nullptr);
    // Three entries: "../", "home/" and "open/". Mode 0700 keeps "shut" to its owner, so it is
    // missing.
    const bool ok = list.itemCount == 3 && ListEntryText(list, 1) == u"home/" && ListEntryText(list, 2) == u"open/";
    ListBoxDestroy(&list);
    return ok;
  }));
}

TEST_F(FileDialogTest, ListsBeyondSixteenBitsEndWithAClearLastEntry) {
  const std::string many = root + "many/";
  ASSERT_EQ(::mkdir(many.c_str(), 0755), 0);
  // One file more than the list can hold. Numbers from 100000 all have six digits, so the order by
  // text is also the order by number.
  for (size_t i = 0; i <= kListEntriesMax; ++i) Touch(many + "f" + std::to_string(100000 + i));
  for (size_t i = 0; i < 3; ++i) ASSERT_EQ(::mkdir((many + "d" + std::to_string(i)).c_str(), 0755), 0);

  ListBox list;
  BuildFileList(&list, nullptr, {12, 9, 40, 19}, W(many), u"*.*", u"... more");
  // The marker takes the last place, so one file fewer than the maximum is shown and the last of
  // them is at kListEntriesMax - 2.
  ASSERT_EQ(list.itemCount, kListEntriesMax);
  EXPECT_EQ(N(ListEntryText(list, 0)), "f100000");
  EXPECT_EQ(N(ListEntryText(list, kListEntriesMax - 2)), "f" + std::to_string(100000 + kListEntriesMax - 2));
  EXPECT_EQ(N(ListEntryText(list, kListEntriesMax - 1)), "... more");
  EXPECT_EQ(ListEntryKind(list, kListEntriesMax - 1), FileEntry::More);
  // An index equal to the count is past the end and has no kind.
  EXPECT_EQ(ListEntryKind(list, kListEntriesMax), FileEntry::None);
  EXPECT_FALSE(MenuItemSelectable(list.items[kListEntriesMax - 1]));
  // Down at the end stops on the last file.
  for (size_t i = 0; i <= kListEntriesMax / 9; ++i) ListBoxHandleKey(&list, Key::kPageDown);
  // Paging has already reached the end; twelve more steps must not move onto the marker, which
  // cannot be selected.
  for (int i = 0; i < 12; ++i) ListBoxHandleKey(&list, Key::kDown);
  EXPECT_EQ(list.current, kListEntriesMax - 2);

  // A few directories and the places all fit.
  BuildDirectoryList(&list, nullptr, {41, 9, 68, 19}, W(many), {u"/"}, u"... more");
  // "../", three directories and "/", with no marker since nothing was left out.
  EXPECT_EQ(list.itemCount, 5);
  ListBoxDestroy(&list);
}

TEST_F(FileDialogTest, PlacesAreTheRootHomeStartAndMountedMedia) {
  const std::vector<std::u16string> places = DialogPlaces(W(root));
  // The three fixed places are read by index below, so the test stops here if one is missing.
  ASSERT_GE(places.size(), 3u);
  EXPECT_EQ(places[0], u"/");
  EXPECT_EQ(places[1], W(root + "home/"));
  EXPECT_EQ(places[2], W(root));
  // What else is listed depends on the media mounted on the machine, so only the start of each
  // path is checked.
  for (size_t i = 3; i < places.size(); ++i) {
    const std::string p = N(places[i]);
    EXPECT_TRUE(p.rfind("/media/", 0) == 0 || p.rfind("/mnt/", 0) == 0 || p.rfind("/run/media/", 0) == 0) << p;
  }
  // The start directory named once only.
  EXPECT_EQ(DialogPlaces(W(root + "home/")).size(), places.size() - 1);
}

// --- typing -----------------------------------------------------------------

TEST_F(FileDialogTest, PatternsAndTypedDirectoriesChangeWhatIsListed) {
  // Parents come before what lies in them, since mkdir makes one level at a time. For a.txt and
  // b.hex it fails on the existing directory, which does no harm.
  for (const char* name : {"a.txt", "b.hex", "sub/c.txt", "sub/deeper/d.txt", "home/h.txt"}) {
    const std::string path = root + name;
    ::mkdir(path.substr(0, path.rfind('/')).c_str(), 0755);
    Touch(path);
  }
  Enter("*.txt");          // read 1: only the .txt files
  Enter("sub/*.txt");      // read 2: sub/
  Enter("deeper/*");       // read 3: sub/deeper/
  Enter("../../*.hex");    // read 4: back up twice
  Enter(root + "sub/*");   // read 5: an absolute directory
  Enter("~/*");            // read 6: home
  Enter("/../../*");       // read 7: the root, and no further
  // The script has no Escape: a dialog whose keys run out ends as cancelled, and other tests rely
  // on this too.
  EXPECT_EQ(Run(kFileDialogOpen), FileDialogResult::Cancelled);
  // The editor reads once per key; find the screens right after each Enter.
  std::vector<size_t> afterEnter;
  size_t reads = 0;
  for (const std::string& text :
       {std::string("*.txt"), std::string("sub/*.txt"), std::string("deeper/*"), std::string("../../*.hex"),
        root + "sub/*", std::string("~/*"), std::string("/../../*")}) {
    reads += text.size() + 1;
    afterEnter.push_back(reads);
  }
  // Makes sure that every index used below is a screen that was recorded.
  ASSERT_GT(seen.size(), afterEnter.back());
  // Before the first key the starting pattern lists both files.
  EXPECT_EQ(FileRows(0), (std::vector<std::string>{"a.txt", "b.hex"}));
  EXPECT_EQ(FileRows(afterEnter[0]), (std::vector<std::string>{"a.txt"}));
  EXPECT_EQ(DirectoryLine(afterEnter[1]).substr(0, root.size() + 4), root + "sub/");
  EXPECT_EQ(FileRows(afterEnter[1]), (std::vector<std::string>{"c.txt"}));
  EXPECT_EQ(DirectoryLine(afterEnter[2]).substr(0, root.size() + 11), root + "sub/deeper/");
  EXPECT_EQ(FileRows(afterEnter[2]), (std::vector<std::string>{"d.txt"}));
  // The blank after the path shows that the line ends there and nothing of sub/deeper/ is left.
  EXPECT_EQ(DirectoryLine(afterEnter[3]).substr(0, root.size() + 1), root + " ");
  EXPECT_EQ(FileRows(afterEnter[3]), (std::vector<std::string>{"b.hex"}));
  EXPECT_EQ(FileRows(afterEnter[4]), (std::vector<std::string>{"c.txt"}));
  EXPECT_EQ(DirectoryLine(afterEnter[5]).substr(0, root.size() + 6), root + "home/ ");
  EXPECT_EQ(FileRows(afterEnter[5]), (std::vector<std::string>{"h.txt"}));
  // Going up from the root stays at the root.
  EXPECT_EQ(DirectoryLine(afterEnter[6]).substr(0, 2), "/ ");
  // The field keeps the pattern.
  EXPECT_NE(seen[afterEnter[0]].find("*.txt    "), std::string::npos);
  // A cancelled dialog hands back no name and no path, although patterns were entered.
  EXPECT_TRUE(params.fileName.empty());
  EXPECT_TRUE(params.fullPath.empty());
}

TEST_F(FileDialogTest, OpenHandsBackTheWholePathAsTyped) {
  ASSERT_EQ(::mkdir((root + "j.doe").c_str(), 0755), 0);
  const std::string latin = "caf\xc3\xa9 and blanks.txt";
  Touch(root + "j.doe/" + latin);
  // é is typed as the key of its code page byte (82h) and found as UTF-8.
  const std::string typed = "caf\x82 and blanks.txt";
  Enter("j.doe/" + typed);
  ASSERT_EQ(Run(kFileDialogOpen), FileDialogResult::Chosen);
  EXPECT_EQ(params.fullPath, W(root + "j.doe/" + latin));
  // The name comes back in the bytes of the disk, not in the code page byte that was typed.
  EXPECT_EQ(params.fileName, W(latin));
  EXPECT_EQ(params.directory, W(root + "j.doe/"));

  // From home, and by an absolute path.
  Touch(root + "home/sel.txt");
  Enter("~/sel.txt");
  ASSERT_EQ(Run(kFileDialogOpen), FileDialogResult::Chosen);
  EXPECT_EQ(params.fullPath, W(root + "home/sel.txt"));
  // The steps "home/.." and "." are taken out of the path, so the result is the same as for the
  // direct way.
  Enter(root + "home/../j.doe/./" + typed);
  ASSERT_EQ(Run(kFileDialogOpen), FileDialogResult::Chosen);
  EXPECT_EQ(params.fullPath, W(root + "j.doe/" + latin));
}

TEST_F(FileDialogTest, TypingErrorsKeepTheDialogOpenInTheLastGoodDirectory) {
  ASSERT_EQ(::mkdir((root + "sub").c_str(), 0755), 0);
  Touch(root + "there.txt");
  // The message depends on which part is missing: a directory on the way gives the system's
  // reason, the last name gives the dialog's own.
  struct Case {
    std::string typed;
    const char* message;
  } cases[] = {
      {"missing/x.txt", kPathNotFound},
      {"missing/", kPathNotFound},
      {"sub/missing.txt", kFileNotFound},
      {"missing.txt", kFileNotFound},
  };
  for (const Case& c : cases) {
    Enter(c.typed);
    Keys({Key::kEnter});   // the error box
    Enter("there.txt");    // then a file that exists, in the start directory
    // Typing sub/missing.txt must not leave the dialog in sub/, or there.txt would not be found
    // now.
    ASSERT_EQ(Run(kFileDialogOpen), FileDialogResult::Chosen) << c.typed;
    EXPECT_TRUE(Saw(c.message)) << c.typed;
    EXPECT_EQ(params.fullPath, W(root + "there.txt")) << c.typed;
  }
}

TEST_F(FileDialogTest, ATypedDirectoryIsEnteredAndCtrlUClearsTheField) {
  ASSERT_EQ(::mkdir((root + "sub").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((root + "sub/deeper").c_str(), 0755), 0);
  // In the last case sub/ and then deeper lead to sub/deeper, and ../../in.txt goes up twice,
  // which gives in.txt in the start directory.
  struct Case {
    std::vector<std::string> typed;  // each followed by Enter
    std::string path;
  } cases[] = {
      {{"sub/", "in.txt"}, "sub/in.txt"},
      {{"sub", "in.txt"}, "sub/in.txt"},  // by its name alone
      {{"sub/deeper/", "..", "in.txt"}, "sub/in.txt"},
      {{"sub/", "deeper", "../../in.txt"}, "in.txt"},
  };
  for (const Case& c : cases) {
    for (const std::string& t : c.typed) Enter(t);
    // Save mode, because in.txt does not exist and open mode would refuse it.
    ASSERT_EQ(Run(kFileDialogSave), FileDialogResult::Chosen) << c.typed.front();
    EXPECT_EQ(params.fullPath, W(root + c.path)) << c.typed.front();
    EXPECT_FALSE(Saw(kNoName)) << c.typed.front();
  }
  // The field shows the pattern again after a directory was entered.
  Enter("sub/");
  Keys({Key::kEscape});
  EXPECT_EQ(Run(kFileDialogOpen), FileDialogResult::Cancelled);
  // The directory line is 55 columns wide, so the path is compared in the shortened form that fits
  // it.
  EXPECT_TRUE(Saw(N(ShortenPath(W(root + "sub/"), 55))));

  // Ctrl+U empties the field, whatever it holds.
  Type("a/long/mistake.txt");
  // Left first drops the selection. Otherwise typing would replace the old text anyway, and the
  // test would pass without Ctrl+U.
  Keys({Key::kLeft, Key::kCtrlU});
  Enter("new.txt");
  ASSERT_EQ(Run(kFileDialogSave), FileDialogResult::Chosen);
  EXPECT_EQ(params.fullPath, W(root + "new.txt"));
}

TEST_F(FileDialogTest, StartsInTheGivenDirectoryWhileItCanBeEntered) {
  ASSERT_EQ(::mkdir((root + "last").c_str(), 0755), 0);
  // The last three starts, a missing directory, a relative one and none at all, fall back to the
  // current directory.
  const struct {
    std::string start;
    std::string path;
  } cases[] = {
      {root + "last/", root + "last/x.txt"},
      {root + "last", root + "last/x.txt"},      // without its '/'
      {root + "gone/", root + "x.txt"},          // no longer there: the current directory
      {"relative/", root + "x.txt"},
      {"", root + "x.txt"},
  };
  for (const auto& c : cases) {
    Enter("x.txt");
    // Filled in here and not by Run, which would reset startDirectory.
    params = FileDialogParams{};
    params.mode = kFileDialogSave;
    params.startDirectory = W(c.start);
    seen.clear();
    ASSERT_EQ(FileDialog(&params), FileDialogResult::Chosen) << c.start;
    EXPECT_EQ(params.fullPath, W(c.path)) << c.start;
  }
}

TEST_F(FileDialogTest, ADirectoryThatRefusesEntryIsReportedWithTheSystemsReason) {
  // Mode 0600 lacks the right to search the directory, so it can be seen but not entered.
  ASSERT_EQ(::mkdir((root + "locked").c_str(), 0600), 0);
  ASSERT_EQ(::chmod(root.c_str(), 0777), 0);
  EXPECT_TRUE(RunAsOrdinaryUser([&] {
    Enter("locked/");
    // Enter closes the error box and Escape the dialog, which has stayed open.
    Keys({Key::kEnter, Key::kEscape});
    return Run(kFileDialogOpen) == FileDialogResult::Cancelled && Saw(kPermissionDenied);
  }));
}

TEST_F(FileDialogTest, NamesOverTheLinuxLimitsAreRefusedSayingWhichLimit) {
  Touch(root + "ok.txt");
  // Exactly the longest name allowed; further down it has to be accepted whole.
  const std::string name255(255, 'n');
  Touch(root + name255);
  // Directories that make a path of nearly PATH_MAX bytes.
  std::string deep;
  const std::string component(200, 'd');
  // Each step adds 201 bytes and the loop stops before the path reaches 3900, which leaves the
  // rest for one file name.
  while (root.size() + deep.size() + component.size() + 1 < 3900) {
    deep += component + "/";
    ASSERT_EQ(::mkdir((root + deep).c_str(), 0755), 0) << errno;
  }
  // kPathMaxBytes includes the terminator, so this name fills the path to exactly 4095 bytes. How
  // long it is depends on the scratch directory, hence the check that it is still a legal name.
  const std::string fits((kPathMaxBytes - 1) - (root.size() + deep.size()), 'f');
  ASSERT_LE(fits.size(), 255u);
  {
    // The file is made by its short name from inside the directory, and the guard brings the
    // process back at the end of the block.
    CurrentDirectoryGuard back;
    ASSERT_EQ(::chdir((root + deep).c_str()), 0);
    Touch(fits);
  }
  // The first two exceed the limit for one name, as the last part and as a directory. The third
  // has legal names only, but one byte too many in all.
  struct Case {
    std::string typed;
    const char* limit;
  } cases[] = {
      {std::string(256, 'n'), "*ERROR* A name in the path is longer than 255 bytes."},
      {std::string(256, 'n') + "/x.txt", "*ERROR* A name in the path is longer than 255 bytes."},
      {deep + fits + "g", "*ERROR* The path is longer than 4095 bytes."},
  };
  for (const Case& c : cases) {
    Enter(c.typed);
    Keys({Key::kEnter});
    // A valid name afterwards shows that the dialog stayed open and in its start directory.
    Enter("ok.txt");
    ASSERT_EQ(Run(kFileDialogOpen), FileDialogResult::Chosen) << c.typed.size();
    EXPECT_TRUE(Saw(kInvalidName)) << c.typed.size();
    EXPECT_TRUE(Saw(c.limit)) << c.typed.size();
    EXPECT_EQ(params.fullPath, W(root + "ok.txt"));
  }
  // A long directory is shown shortened on its line, and kept whole.
  Enter(deep + "*");
  EXPECT_EQ(Run(kFileDialogOpen), FileDialogResult::Cancelled);
  // The characters of the directory, the asterisk and Enter.
  const size_t afterEnter = deep.size() + 2;
  ASSERT_GT(seen.size(), afterEnter);
  // The last 52 characters; with "/.." before them they fill the 55 columns of the line.
  const std::string tail = (root + deep).substr(root.size() + deep.size() - 52);
  EXPECT_EQ(DirectoryLine(afterEnter), "/.." + tail);
  EXPECT_EQ(FileRows(afterEnter), (std::vector<std::string>{fits.substr(0, 26)}));
  // At the limits a path is taken whole, never cut.
  Enter(name255);
  ASSERT_EQ(Run(kFileDialogOpen), FileDialogResult::Chosen);
  EXPECT_EQ(params.fileName, W(name255));
  Enter(deep + fits);
  ASSERT_EQ(Run(kFileDialogOpen), FileDialogResult::Chosen);
  EXPECT_EQ(params.fullPath.size(), kPathMaxBytes - 1);
  EXPECT_EQ(params.fullPath, W(root + deep + fits));
}

TEST_F(FileDialogTest, APatternLongerThanFortyUnitsIsKeptWhole) {
  const std::string middle(100, 'm');
  Touch(root + "a" + middle + "z.txt");
  // This name has one m fewer, so the two can be told apart only if the pattern keeps all of its
  // 100.
  Touch(root + "a" + middle.substr(1) + "z.txt");
  Enter("*" + middle + "*");
  EXPECT_EQ(Run(kFileDialogOpen), FileDialogResult::Cancelled);
  // Two asterisks and Enter come on top of the 100 letters.
  const size_t afterEnter = middle.size() + 3;
  ASSERT_GT(seen.size(), afterEnter);
  const std::vector<std::string> rows = FileRows(afterEnter);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], ("a" + middle).substr(0, 26));
}

// --- save mode ----------------------------------------------------------------

TEST_F(FileDialogTest, SaveAsksBeforeOverwritingAndAnswersBothWays) {
  Touch(root + "log.txt");
  Enter("log.txt");
  Keys({Key::kEscape});  // the question: Cancel keeps the dialog open
  Keys({Key::kEnter});   // the field again: Enter on the same name
  Keys({Key::kEnter});   // the question: OK
  ASSERT_EQ(Run(kFileDialogSave), FileDialogResult::Chosen);
  // Once for each Enter on the name: refusing the question does not spare the operator from being
  // asked again.
  EXPECT_EQ(Times(kOverwrite), 2u);
  EXPECT_EQ(params.fullPath, W(root + "log.txt"));

  // A new name is taken without a question; the probe left nothing behind.
  files.created.clear();
  Enter("new.txt");
  ASSERT_EQ(Run(kFileDialogSave), FileDialogResult::Chosen);
  EXPECT_FALSE(Saw(kOverwrite));
  EXPECT_EQ(params.fullPath, W(root + "new.txt"));
  // The new name is not among them: the dialog only tests whether the file can be created and
  // leaves the writing to its caller.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"home", "log.txt"}));
  EXPECT_EQ(files.created.size(), 1u) << "one create probe, when the name is accepted";
}

TEST_F(FileDialogTest, SaveAddsTheDefaultExtensionBeforeAskingAboutTheFile) {
  ASSERT_EQ(::mkdir((root + "j.doe").c_str(), 0755), 0);
  Touch(root + "LOG");  // the name as typed exists, LOG.txt does not
  Enter("LOG");
  ASSERT_EQ(Run(kFileDialogSave, u".txt"), FileDialogResult::Chosen);
  EXPECT_FALSE(Saw(kOverwrite)) << "LOG itself is not replaced";
  EXPECT_EQ(params.fileName, u"LOG.txt");
  EXPECT_EQ(params.fullPath, W(root + "LOG.txt"));

  Touch(root + "LOG.txt");
  Enter("LOG");
  // Answers the question, which now comes up because LOG.txt exists.
  Keys({Key::kEnter});
  ASSERT_EQ(Run(kFileDialogSave, u".txt"), FileDialogResult::Chosen);
  EXPECT_TRUE(Saw(kOverwrite)) << "the file written is asked about";
  EXPECT_EQ(params.fullPath, W(root + "LOG.txt"));

  // A full stop in a directory's name is no extension; one in the name is.
  Enter("j.doe/log");
  ASSERT_EQ(Run(kFileDialogSave, u".txt"), FileDialogResult::Chosen);
  EXPECT_EQ(params.fullPath, W(root + "j.doe/log.txt"));
  Enter("j.doe/log.hex");
  ASSERT_EQ(Run(kFileDialogSave, u".txt"), FileDialogResult::Chosen);
  EXPECT_EQ(params.fullPath, W(root + "j.doe/log.hex"));
  // Open mode adds nothing.
  Enter("LOG");
  // Both LOG and LOG.txt exist by now, so an extension added by mistake would show in the path.
  ASSERT_EQ(Run(kFileDialogOpen, u".txt"), FileDialogResult::Chosen);
  EXPECT_EQ(params.fullPath, W(root + "LOG"));
}

TEST_F(FileDialogTest, SaveRefusesADirectoryThatTakesNoNewFile) {
  // The two errors that mean missing rights share the dialog's own sentence; the others are shown
  // in the system's words.
  struct Case {
    int createError;
    const char* message;
  } cases[] = {
      {EROFS, kWriteProtected},
      {EACCES, kNotPermitted},
      {EPERM, kNotPermitted},
      {EIO, kIoError},
  };
  for (const Case& c : cases) {
    files.createError = c.createError;
    Enter("out.txt");
    // This only closes the error box. The keys then run out, which ends the dialog as cancelled.
    Keys({Key::kEnter});
    EXPECT_EQ(Run(kFileDialogSave), FileDialogResult::Cancelled);
    EXPECT_TRUE(Saw(c.message)) << c.createError;
  }
  // From here on creation must reach the disk, or the next part would test the fake again.
  files.createError = 0;

  // The real thing: a directory this user may not write.
  ASSERT_EQ(::mkdir((root + "shut").c_str(), 0555), 0);
  ASSERT_EQ(::chmod(root.c_str(), 0777), 0);
  // Mode 0555 below lets the user enter and list this directory but create nothing in it.
  const std::string shut = root + "shut";
  EXPECT_TRUE(RunAsOrdinaryUser([&] {
    if (::chdir(shut.c_str()) != 0) return false;
    Enter("out.txt");
    Keys({Key::kEnter});
    const bool cancelled = Run(kFileDialogSave) == FileDialogResult::Cancelled;
    // The refused attempt must not have left a file behind either.
    return cancelled && Saw(kNotPermitted) && PathKindOf((shut + "/out.txt").c_str()) == PathKind::Missing;
  }));
}

TEST_F(FileDialogTest, AReadOnlyMediumIsWriteProtectedInSaveModeOnly) {
  ASSERT_EQ(::mkdir((root + "ro").c_str(), 0755), 0);
  Touch(root + "ro/old.txt");
  // Given without a final '/', so the directory itself matches as well as everything in it.
  files.readOnlyUnder = root + "ro";
  // Into the read-only directory from the list (no files here: Tab goes on
  // to the directories "../", "home/", "ro/"): refused in save mode ...
  Keys({Key::kTab, Key::kDown, Key::kDown, Key::kEnter, Key::kEnter});
  // The first Enter picks "ro/" and the second closes the error box, after which the keys have run
  // out.
  EXPECT_EQ(Run(kFileDialogSave), FileDialogResult::Cancelled);
  EXPECT_TRUE(Saw(kWriteProtected));
  // ... entered in open mode, where its file is picked.
  Keys({Key::kTab, Key::kDown, Key::kDown, Key::kEnter, Key::kLeft, Key::kEnter});
  // After entering "ro/" the focus is still on the directories, so Left goes to the files, where
  // old.txt is the first.
  ASSERT_EQ(Run(kFileDialogOpen), FileDialogResult::Chosen);
  EXPECT_FALSE(Saw(kWriteProtected));
  EXPECT_EQ(params.fullPath, W(root + "ro/old.txt"));
}

// --- the lists ------------------------------------------------------------------

TEST_F(FileDialogTest, PickingFromTheListsKeepsTheNameAsItsBytes) {
  ASSERT_EQ(::mkdir((root + "sub dir").c_str(), 0755), 0);
  // Sorted after other.txt, which is why the script needs a Down to reach it.
  const std::string latin = "r\xc3\xa9sum\xc3\xa9.txt";
  Touch(root + "sub dir/" + latin);
  Touch(root + "sub dir/other.txt");
  // Tab to the files (none at the start: on to the directories "../",
  // "home/", "sub dir/"), down to "sub dir/", Enter, Left to the files,
  // Down to the second, Enter.
  Keys({Key::kTab, Key::kDown, Key::kDown, Key::kEnter, Key::kLeft, Key::kDown, Key::kEnter});
  ASSERT_EQ(Run(kFileDialogOpen), FileDialogResult::Chosen);
  EXPECT_EQ(params.fullPath, W(root + "sub dir/" + latin));
  EXPECT_EQ(params.fileName, W(latin));
  // The field followed the list, showing the characters (é as 82h).
  EXPECT_TRUE(Saw("r\x82sum\x82.txt   "));

  // Back up with "../": the start directory again.
  Touch(root + "top.txt");
  Keys({Key::kTab, Key::kTab, Key::kDown, Key::kDown, Key::kEnter, Key::kEnter, Key::kLeft, Key::kEnter});
  // This time the start directory has a file, so it takes two Tabs to reach the directories. The
  // first Enter goes into "sub dir/", the second takes "../", its first entry, and Left then leads
  // to top.txt.
  ASSERT_EQ(Run(kFileDialogOpen), FileDialogResult::Chosen);
  EXPECT_EQ(params.fullPath, W(root + "top.txt"));
}

TEST_F(FileDialogTest, SavePickedFromTheListIsAskedAbout) {
  Touch(root + "old.txt");
  // Tab to the file and Enter raise the question and Escape refuses it. The next Enter picks the
  // same file again, and the last one agrees.
  Keys({Key::kTab, Key::kEnter, Key::kEscape, Key::kEnter, Key::kEnter});
  ASSERT_EQ(Run(kFileDialogSave, u".txt"), FileDialogResult::Chosen);
  EXPECT_EQ(Times(kOverwrite), 2u);
  EXPECT_EQ(params.fullPath, W(root + "old.txt"));
}

TEST_F(FileDialogTest, PlacesLeadToTheirDirectories) {
  Touch(root + "home/h.txt");
  // No files: Tab goes on to the directories "../", "home/", then the
  // places "/", home, start.
  Keys({Key::kTab, Key::kDown, Key::kDown, Key::kDown, Key::kEnter, Key::kLeft, Key::kEnter});
  // Three steps down from "../" pass "home/" and "/" and stop on the place for home.
  ASSERT_EQ(Run(kFileDialogOpen), FileDialogResult::Chosen);
  EXPECT_EQ(params.fullPath, W(root + "home/h.txt"));
}

TEST_F(FileDialogTest, EscapeFromEachFocusCancels) {
  Touch(root + "a.txt");
  ASSERT_EQ(::mkdir((root + "sub").c_str(), 0755), 0);
  // The start directory has a file, so the first Tab stops at the file list and the second goes on
  // to the directories.
  const std::vector<std::vector<KeyCode>> scripts = {
      {Key::kEscape},                          // the field
      {Key::kTab, Key::kDown, Key::kEscape},  // the file list
      {Key::kTab, Key::kTab, Key::kEscape},   // the directory list
  };
  for (const auto& script : scripts) {
    for (KeyCode k : script) watched.script.Push(k);
    params.fileName = u"stale";
    EXPECT_EQ(Run(kFileDialogSave), FileDialogResult::Cancelled);
    EXPECT_TRUE(params.fileName.empty());
    EXPECT_TRUE(params.fullPath.empty());
    // A script that runs out also ends as cancelled, so these two checks are needed to show that
    // Escape itself closed the dialog.
    EXPECT_EQ(watched.script.Pending(), 0u);
    EXPECT_EQ(watched.script.DryReads(), 0u);
  }
}

TEST_F(FileDialogTest, TheModeChosenWithInsertStaysForTheCallersLaterDialogs) {
  EditFieldState state;
  // Run would reset the parameters and lose the caller's state, so they are filled in here.
  auto runWith = [&](EditFieldState* given) {
    params = FileDialogParams{};
    params.editState = given;
    seen.clear();
    return FileDialog(&params);
  };
  // Insert ends the editor's call but not the dialog, which goes on in the other mode until
  // Escape.
  Keys({Key::kInsert, Key::kEscape});
  EXPECT_EQ(runWith(&state), FileDialogResult::Cancelled);
  EXPECT_TRUE(Saw(" |OVR| "));
  EXPECT_TRUE(state.overwriteMode);
  Keys({Key::kEscape});
  EXPECT_EQ(runWith(&state), FileDialogResult::Cancelled);
  EXPECT_TRUE(Saw(" |OVR| "));
  // The mode is taken over before the first screen: even that one does not show insert mode.
  EXPECT_FALSE(Saw(" |INS| "));
  // Without the caller's state each dialog starts in insert mode.
  Keys({Key::kEscape});
  EXPECT_EQ(runWith(nullptr), FileDialogResult::Cancelled);
  EXPECT_TRUE(Saw(" |INS| "));
}

TEST_F(FileDialogTest, DrawsItsPartsAndRepaintsWhatItCoveredWhenItCloses) {
  ScreenClear(Colors::kWorkArea);
  for (int32_t y = 1; y < 25; ++y) ScreenPutText(0, y, u"background", 80, Colors::kWorkArea);
  // Taken after the background is painted. The comparison at the end names each differing cell as
  // column, comma, row, so a cell on the status line ends in ",24".
  const Grid before = Snapshot();
  struct Look {
    uint8_t frame, inside, field, directory, mode;
  } look{};
  // Replaces the callback from SetUp, because the colours can only be read while the dialog is
  // open. Each read overwrites look.
  watched.onRead = [&] {
    look = {console.AttrAt(10, 5), console.AttrAt(11, 6), console.AttrAt(67, 7), console.AttrAt(12, 8),
            console.AttrAt(63, 20)};
    // Only five rows, joined without line feeds, so DirectoryLine and FileRows cannot be used on
    // these entries.
    seen.push_back(console.Row(5) + console.Row(7) + console.Row(8) + console.Row(20) + console.Row(24));
  };
  Keys({Key::kEscape});
  EXPECT_EQ(Run(kFileDialogOpen), FileDialogResult::Cancelled);
  EXPECT_TRUE(Saw(" Open "));
  EXPECT_TRUE(Saw("File Name:"));
  EXPECT_TRUE(Saw(" |INS| "));
  EXPECT_TRUE(Saw("<Tab>=Moves between edit box"));  // the status line
  EXPECT_TRUE(Saw(root)) << seen[0];
  EXPECT_EQ(look.frame, Colors::kDialogFrame);
  EXPECT_EQ(look.inside, Colors::kDialog);
  EXPECT_EQ(look.field, Colors::kEditField);
  EXPECT_EQ(look.directory, Colors::kDialog);
  EXPECT_EQ(look.mode, Colors::kDialogFrame);
  // Everything but the status line is as it was.
  for (const std::string& cell : Differences(before)) EXPECT_EQ(cell.substr(cell.find(',')), ",24") << cell;
}

}  // namespace
