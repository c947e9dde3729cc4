/*
 * Runs a modal text-screen dialog in which the operator names a file to open or save, and leaves
 * the choice in the caller's parameters. A loop hands the keyboard round an edit field, a file
 * list and a directory list; their handlers report whether to stay, accept or cancel. Typed text
 * and picked entries both pass name and access checks, and saves a write probe as well, before
 * they are accepted. A refused file or typed path puts back the last directory that worked. Names
 * are held as byte units and turned into readable characters for display, so the two forms must
 * not be mixed.
 */
#include "ui/file_dialog.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "base/mem.h"
#include "base/name_text.h"
#include "base/path_text.h"
#include "base/wide.h"
#include "platform/directory_list.h"
#include "platform/file_system.h"
#include "platform/path_probe.h"
#include "platform/user_places.h"
#include "ui/box.h"
#include "ui/colors.h"
#include "ui/edit_field.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace {

// Layout: the box ends five rows above the screen's last row, the lists six
// (and no higher than row 10).
constexpr int32_t kBoxLeft = 10, kBoxTop = 5, kBoxRight = 70;
constexpr Point kLabel{12, 7};
constexpr Point kField{23, 7};
// Starting at column 23, the 45 cells end at column 67, inside the box's right edge at 70. Longer
// text is edited in full, but just a part of it is visible.
constexpr uint32_t kFieldWidth = 45;
constexpr Point kDirectoryLine{12, 8};
constexpr uint32_t kDirectoryWidth = 55;
constexpr int32_t kListTop = 9;
constexpr int32_t kFilesLeft = 12, kFilesRight = 40;
// The directory list starts one column right of the file list's last column, 40, so the two frames
// stand side by side without overlapping.
constexpr int32_t kDirsLeft = 41, kDirsRight = 68;
constexpr int32_t kModeX = 62;
// The field takes a whole path: the name checks, not the buffer, refuse a
// path that is too long.
constexpr uint32_t kEditUnits = kPathMaxBytes + 1;

constexpr char16_t kSeparator = u'/';

// Built-in texts.
constexpr char16_t kDefaultTitle[] = u" Open ";
constexpr char16_t kDefaultFilter[] = u"*.*";
constexpr char16_t kDefaultLabel[] = u"File Name:";
constexpr char16_t kDefaultHint[] = u"<Tab>=Moves between edit box, file list, and directory list.";
constexpr char16_t kDefaultOvr[] = u" |OVR| ";
constexpr char16_t kDefaultIns[] = u" |INS| ";
constexpr char16_t kDefaultFilesTitle[] = u" Files ";
constexpr char16_t kDefaultDirsTitle[] = u" Directories ";
constexpr char16_t kDefaultPathNotFound[] = u"*ERROR* Path was not found.";
constexpr char16_t kDefaultOverwrite[] = u"File exists, overwrite?";
constexpr char16_t kDefaultFileNotFound[] = u"*ERROR* File was not found.";
constexpr char16_t kDefaultInvalidName[] = u"*ERROR* Invalid file name.";
constexpr char16_t kDefaultNoName[] = u"No file name entered, please enter file name.";
constexpr char16_t kDefaultNotPermitted[] = u"*ERROR* You may not create files in this directory.";
constexpr char16_t kDefaultBadCharacter[] =
    u"*ERROR* The file name holds a character that no Linux file name can hold.";
constexpr char16_t kDefaultNameTooLong[] = u"*ERROR* A name in the path is longer than 255 bytes.";
constexpr char16_t kDefaultPathTooLong[] = u"*ERROR* The path is longer than 4095 bytes.";
constexpr char16_t kDefaultMoreEntries[] = u"... more entries, not listed";
// A refusal the system gives no reason for.
constexpr char16_t kNotAccessible[] = u"*ERROR* The directory cannot be entered.";
constexpr char16_t kErrorPrefix[] = u"*ERROR* ";
constexpr char16_t kInvalidNameTitle[] = u"Error";

// Null alone selects the built-in text; an empty string from the caller is kept, so a caller can
// blank a text on purpose.
void Default(const char16_t*& text, const char16_t* builtIn) {
  if (!text) text = builtIn;
}

// Writes into the caller's own structure: after the call its null texts point at the constants
// above, which live as long as the program. Run calls this before anything else, because the
// drawing and error code uses these pointers without testing them.
void FillDefaults(FileDialogParams* p) {
  Default(p->title, kDefaultTitle);
  Default(p->filter, kDefaultFilter);
  Default(p->labelText, kDefaultLabel);
  Default(p->hintText, kDefaultHint);
  Default(p->ovrText, kDefaultOvr);
  Default(p->insText, kDefaultIns);
  Default(p->filesTitle, kDefaultFilesTitle);
  Default(p->dirsTitle, kDefaultDirsTitle);
  Default(p->pathNotFoundText, kDefaultPathNotFound);
  Default(p->overwriteQuestion, kDefaultOverwrite);
  Default(p->fileNotFoundText, kDefaultFileNotFound);
  Default(p->invalidNameText, kDefaultInvalidName);
  Default(p->noNameText, kDefaultNoName);
  Default(p->notPermittedText, kDefaultNotPermitted);
  Default(p->badCharacterText, kDefaultBadCharacter);
  Default(p->nameTooLongText, kDefaultNameTooLong);
  Default(p->pathTooLongText, kDefaultPathTooLong);
  Default(p->moreEntriesText, kDefaultMoreEntries);
}

// The bytes a path stands for; false when a unit is no byte.
bool Bytes(std::u16string_view path, std::string* bytes) { return !path.empty() && NarrowExact(path, bytes); }

// An empty path, or one with a unit that stands for no byte, counts as Missing without asking the
// system. Callers therefore handle it like a path that does not exist.
PathKind KindOf(std::u16string_view path) {
  std::string bytes;
  return Bytes(path, &bytes) ? PathKindOf(bytes.c_str()) : PathKind::Missing;
}

// The message for the refusal of the probe that just failed: the system's
// reason when it gave one.
std::u16string Refusal(const char16_t* fallback) {
  // This reads the reason of the latest probe, so it must be called before another probe runs. A
  // reason of "Permission denied" becomes "*ERROR* Permission denied."; with no reason the
  // fallback is used as it stands.
  const std::string reason = LastProbeReason();
  if (reason.empty()) return fallback;
  return kErrorPrefix + WideFromNarrow(reason) + u".";
}

bool Accessible(std::u16string_view directory) {
  // The view may lack a terminator, so it is copied into a string before the probe gets a pointer.
  return DirectoryAccessible(std::u16string(directory).c_str()) == ProbeResult::Ok;
}

bool ReadOnlyMedium(std::u16string_view directory) {
  // True for a write-protected medium alone. Other failures count as "not read-only" here, and a
  // save meets them later in SaveRefusal.
  return MediumWritable(std::u16string(directory).c_str()) == ProbeResult::WriteProtected;
}

int32_t ScreenRows() {
  if (const ScreenBuffer* screen = Screen()) return screen->rows;
  return ScreenTextSize().rows;
}

bool IsMovementKey(KeyCode key) {
  // A key that carries a character is text, whatever its scan code, so it is sorted out before the
  // scan code is compared.
  if (KeyChar(key) != 0) return false;
  const uint16_t scan = KeyScan(key);
  return scan == kScanUp || scan == kScanDown || scan == kScanPageUp || scan == kScanPageDown;
}

// Names sorted bytewise, cut to what a list holds: the first
// kListEntriesMax - 1 - reserved and the more entry.
// A name or path entry shows its characters and keeps its bytes as the
// value, so that picking it opens that very file.
struct ListSpecs {
  // The three vectors run in parallel: index i is the same entry in each. AddEntry is what keeps
  // them the same length.
  std::vector<std::u16string> texts;
  std::vector<std::u16string> values;
  std::vector<MenuItemSpec> specs;
};

void AddEntry(ListSpecs* out, std::u16string text, FileEntry kind, bool enabled = true) {
  out->values.push_back(text);
  out->texts.push_back(NameForScreen(text));
  // The text and value pointers stay null for now. Later additions can move the strings, so
  // CreateList fills the pointers in once the vectors have stopped growing.
  out->specs.push_back({nullptr, static_cast<uint32_t>(kind), nullptr, static_cast<uint8_t>(enabled ? 1 : 0)});
}

// Adds the names, sorted; when more than `room` entries remain the last one
// is the more entry.
void AddNames(ListSpecs* out, std::vector<std::string> names, const char* suffix, size_t room,
              const char16_t* moreText) {
  std::sort(names.begin(), names.end());
  const bool cut = names.size() > room;
  // A cut gives up one place for the more entry. With room for 10 and 12 names, 9 names are shown
  // and the more entry is the tenth; with exactly 10 names all are shown. A cut needs a room of at
  // least 1, or the subtraction would wrap.
  const size_t shown = cut ? room - 1 : names.size();
  for (size_t i = 0; i < shown; ++i) AddEntry(out, WideFromNarrow(names[i] + suffix), FileEntry::Name);
  if (cut) AddEntry(out, moreText, FileEntry::More, false);
}

// Expects entries that are complete, since it takes pointers into their strings. The entries
// belong to the caller and must outlive this call.
void CreateList(ListBox* list, ListSpecs* entries, const char16_t* title, const Rect& rect) {
  for (size_t i = 0; i < entries->specs.size(); ++i) {
    entries->specs[i].text = entries->texts[i].c_str();
    // A separate value is set just where the screen form differs from the byte form. Without one,
    // ListEntryText takes the name from the item's text.
    if (entries->values[i] != entries->texts[i]) entries->specs[i].value = entries->values[i].c_str();
  }
  const uint32_t left = static_cast<uint32_t>(rect.left), top = static_cast<uint32_t>(rect.top);
  const uint32_t corner[2] = {static_cast<uint32_t>(rect.right), static_cast<uint32_t>(rect.bottom)};
  if (ListBoxCreate(list, entries->specs.data(), title, static_cast<uint16_t>(entries->specs.size()), left, top,
                    corner, Colors::kDialog, Colors::kDialog, FrameSingle, Colors::kDialogFrame, false) != kStatusOk)
    *list = ListBox{};
  // An empty list is drawn as an empty box with its title.
  list->left = left;
  // The position is stored even when creation failed and the list was reset, because DrawList
  // takes the frame of an empty list from these fields.
  list->top = top;
  list->right = corner[0];
  list->bottom = corner[1];
  // Running out of memory here costs the empty box its title and nothing more.
  if (!list->title && title && list->itemCount == 0) MemTry([&] { list->title = std::u16string(title); });
}

// The listing of a directory, or nothing.
std::vector<DirectoryEntry> Listing(std::u16string_view directory) {
  std::vector<DirectoryEntry> entries;
  std::string bytes;
  // A listing cut short by lack of memory is thrown away whole, so callers see either what the
  // listing delivered or an empty directory, not a part that looks complete.
  if (Bytes(directory, &bytes) && !MemTry([&] { ListDirectory(bytes.c_str(), &entries); })) entries.clear();
  return entries;
}

// A pattern of several blank-separated patterns ("*.txt *.hex") matches a
// name that any of them matches.
bool AnyPatternMatches(std::u16string_view patterns, std::u16string_view name) {
  // Remembers whether a real pattern was found between the blanks, which decides what the last
  // line does.
  bool any = false;
  size_t start = 0;
  while (start < patterns.size()) {
    size_t end = patterns.find(u' ', start);
    if (end == std::u16string_view::npos) end = patterns.size();
    // Two blanks in a row give an empty piece, which is skipped. For "*.txt *.hex" the pieces are
    // units 0 to 4 and 6 to 10; the blank at 5 ends the first.
    if (end > start) {
      any = true;
      if (PatternMatches(patterns.substr(start, end - start), name)) return true;
    }
    start = end + 1;
  }
  // A pattern that is empty or all blanks holds no piece, so it is passed on whole and
  // PatternMatches decides. If there were pieces and none matched, the answer is no.
  return !any && PatternMatches(patterns, name);
}

enum class Focus { Edit, Files, Dirs };

// One run of the dialog.
class DialogRun {
 public:
  explicit DialogRun(FileDialogParams* params)
      : p_(*params),
        editState_(params->editState ? *params->editState : ownEditState_),
        save_(params->mode == kFileDialogSave),
        rows_(ScreenRows()),
        edit_(kEditUnits, 0) {}

  // Prepares the texts, the directory and the lists, then loops until a handler accepts or
  // cancels. The order matters: the lists need both the pattern and the directory, and the first
  // drawing needs the lists.
  FileDialogResult Run() {
    FillDefaults(&p_);
    pattern_ = p_.filter;
    SetEdit(pattern_);
    // Gives refusals a text to work with even when one comes from a list before Enter was pressed
    // in the field.
    entered_ = pattern_;
    std::string current;
    if (!CurrentDirectory(&current)) {
      const char16_t* line = p_.pathNotFoundText;
      ErrorBox(nullptr, &line, 1);
      return Close(false);
    }
    p_.directory = WideFromNarrow(current);
    // Directories are kept with a closing slash, so a name can be appended directly: "/home/" plus
    // "a.txt" is "/home/a.txt". The root already ends in one and must not get a second.
    if (!IsRootPath(p_.directory)) p_.directory.push_back(kSeparator);
    // Taken before the resume directory is considered, so it stays the process's current directory
    // even when the dialog opens elsewhere.
    start_ = p_.directory;
    // Where the caller's last dialog ended, while it can still be entered.
    std::u16string resume = p_.startDirectory;
    // The remembered directory gets the same closing slash, then must be absolute, keep the name
    // rules and be enterable. If it fails a test, the current directory is used silently.
    if (!resume.empty() && resume.back() != kSeparator) resume.push_back(kSeparator);
    if (!resume.empty() && resume[0] == kSeparator && CheckPathName(resume) == PathNameProblem::None &&
        Accessible(resume))
      p_.directory = resume;
    lastGood_ = p_.directory;
    home_ = WideFromNarrow(HomeDirectory());
    RebuildLists();
    Draw(Edit());

    Focus focus = Focus::Edit;
    for (;;) {
      StatusLineShow(p_.hintText);
      Outcome outcome = Outcome::Stay;
      switch (focus) {
        case Focus::Edit: outcome = EditFocus(&focus); break;
        case Focus::Files:
          // An empty list cannot take keys, so the focus moves on. With both lists empty it passes
          // through Dirs to Edit, which waits for a key, so the loop does not spin.
          if (files_.itemCount == 0) focus = Focus::Dirs;
          else outcome = FilesFocus(&focus);
          break;
        case Focus::Dirs:
          if (dirs_.itemCount == 0) focus = Focus::Edit;
          else outcome = DirsFocus(&focus);
          break;
      }
      if (outcome == Outcome::Accept) return Close(true);
      if (outcome == Outcome::Cancel) return Close(false);
    }
  }

 private:
  // Refused: an error was shown and the dialog drawn anew.
  enum class Outcome { Stay, Refused, Accept, Cancel };

  // --- the texts --------------------------------------------------------
  // The field holds characters as the screen shows them; names, patterns and
  // directories are byte units (base/name_text.h).
  std::u16string Edit() const { return std::u16string(edit_.data()); }
  // The field shows the name of byte units `text`.
  void SetEdit(std::u16string_view text) {
    const std::u16string shown = NameForScreen(text);
    // One unit is kept back for the terminator, so the buffer handed to EditField stays a
    // terminated string; a longer text loses its end.
    const size_t n = std::min(shown.size(), static_cast<size_t>(kEditUnits - 1));
    std::copy(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(n), edit_.begin());
    edit_[n] = 0;
  }
  static std::u16string Shown(std::u16string_view bytes) { return NameForScreen(bytes); }

  // --- drawing ------------------------------------------------------------
  Rect Box() const { return {kBoxLeft, kBoxTop, kBoxRight, rows_ - 5}; }
  // On a 25-row screen the lists end at row 19 and the box at row 20. The lower bound of 10 keeps
  // at least one row below the list's top at row 9.
  Rect FilesRect() const { return {kFilesLeft, kListTop, kFilesRight, std::max(rows_ - 6, 10)}; }
  Rect DirsRect() const { return {kDirsLeft, kListTop, kDirsRight, std::max(rows_ - 6, 10)}; }

  // ListBoxDraw is used for lists with entries; an empty one gets a plain frame with its title
  // from the position CreateList stored.
  void DrawList(ListBox* list) {
    if (list->itemCount > 0) {
      ListBoxDraw(list);
      return;
    }
    DrawBox(static_cast<int32_t>(list->left), static_cast<int32_t>(list->top), static_cast<int32_t>(list->right),
            static_cast<int32_t>(list->bottom), list->title ? list->title->c_str() : nullptr, FrameSingle,
            Colors::kDialogFrame, Colors::kDialog, false);
  }

  void DrawDirectoryLine() {
    // The name is converted before it is shortened, because the 55 cells count characters on the
    // screen and not bytes.
    const std::u16string shown = ShortenPath(Shown(p_.directory), kDirectoryWidth);
    ScreenPutText(kDirectoryLine.x, kDirectoryLine.y, shown.c_str(), kDirectoryWidth, Colors::kDialog);
  }

  // Paints the whole dialog from the current state without reading directories. The frame comes
  // first, as it covers the area of everything else; the mode text goes last, onto the bottom
  // border.
  void Draw(std::u16string_view fieldText) {
    ScreenSetMirroring(false);
    if (ScreenBuffer* screen = Screen()) screen->shadowFromBuffer = true;
    const Rect box = Box();
    DrawBox(box.left, box.top, box.right, box.bottom, p_.title, FrameSingle, Colors::kDialogFrame, Colors::kDialog,
            true);
    ScreenPutText(kLabel.x, kLabel.y, p_.labelText, 0, Colors::kDialog);
    ShowFieldTail(kField, kFieldWidth, fieldText);
    DrawDirectoryLine();
    DrawList(&files_);
    DrawList(&dirs_);
    ScreenPutText(kModeX, box.bottom, editState_.overwriteMode ? p_.ovrText : p_.insText, 0, Colors::kDialogFrame);
    if (ScreenBuffer* screen = Screen()) screen->shadowFromBuffer = false;
  }

  // --- the lists ----------------------------------------------------------
  void RebuildFiles() {
    // The old list is destroyed first, since BuildFileList fills the list it is given without
    // destroying what was there.
    ListBoxDestroy(&files_);
    BuildFileList(&files_, p_.filesTitle, FilesRect(), p_.directory, pattern_, p_.moreEntriesText);
  }
  void RebuildDirs() {
    ListBoxDestroy(&dirs_);
    BuildDirectoryList(&dirs_, p_.dirsTitle, DirsRect(), p_.directory, DialogPlaces(start_),
                       p_.moreEntriesText);
  }
  // Both lists are read from p_.directory and pattern_, so these must be final before the call.
  void RebuildLists() {
    RebuildFiles();
    RebuildDirs();
  }

  // The directory is now the dialog's: its line, the field showing
  // `fieldText`, both lists built and drawn anew.
  Outcome Relist(std::u16string_view fieldText) {
    // From here on this is the directory a later refusal returns to, so callers reach this point
    // after the access check has passed.
    lastGood_ = p_.directory;
    DrawDirectoryLine();
    ShowFieldTail(kField, kFieldWidth, fieldText);
    RebuildLists();
    DrawList(&files_);
    DrawList(&dirs_);
    return Outcome::Stay;
  }

  // --- messages -----------------------------------------------------------
  void Error(const char16_t* text) { ErrorBox(nullptr, &text, 1); }

  const char16_t* ProblemText(PathNameProblem problem) const {
    switch (problem) {
      case PathNameProblem::BadCharacter: return p_.badCharacterText;
      case PathNameProblem::NameTooLong: return p_.nameTooLongText;
      case PathNameProblem::PathTooLong: return p_.pathTooLongText;
      case PathNameProblem::None: break;
    }
    // Not reached through NameRefused, which returns before any box is shown when there is no
    // problem.
    return nullptr;
  }

  void InvalidName(PathNameProblem problem) {
    const char16_t* lines[2] = {p_.invalidNameText, ProblemText(problem)};
    ErrorBox(kInvalidNameTitle, lines, 2);
  }

  // What a refusal says: a message, or the invalid-name box for a name that
  // breaks the rule.
  using Reason = std::variant<std::u16string, PathNameProblem>;
  // What the field shows when the dialog is drawn anew after a refusal: the
  // edit text, or the text last entered.
  enum class Field { Edit, Entered };

  // The one end of every refusal: the last good directory again (and with
  // patternFromEntered the entered text as the pattern), the message, the
  // dialog drawn anew.
  Outcome Refuse(const Reason& reason, Field field, bool patternFromEntered = false) {
    // Undoes what a failed attempt did to the directory, so the directory line drawn below agrees
    // with the lists, which are not rebuilt here.
    p_.directory = lastGood_;
    if (patternFromEntered && !entered_.empty()) pattern_ = entered_;
    if (const PathNameProblem* problem = std::get_if<PathNameProblem>(&reason)) InvalidName(*problem);
    else Error(std::get<std::u16string>(reason).c_str());
    Draw(field == Field::Edit ? Edit() : Shown(entered_));
    return Outcome::Refused;
  }

  // Refuses `path` when it breaks the name rule (true).
  bool NameRefused(std::u16string_view path, Field field) {
    // The path may be a view of p_.directory, which Refuse overwrites, so it is not read again
    // after this check.
    const PathNameProblem problem = CheckPathName(path);
    if (problem == PathNameProblem::None) return false;
    // The directory has been put back once this returns, so a caller that gets true must leave at
    // once and not go on with the path it was building.
    Refuse(problem, field);
    return true;
  }

  // The create probe a save runs once, when a name is accepted: null when
  // the directory takes a new file, else the message.
  std::u16string SaveRefusal() const {
    // An empty result means the save may go on. A refused permission has a text of its own; the
    // other two failures share the system's reason, read straight after the probe.
    switch (ProbeWritable(p_.directory.c_str())) {
      case ProbeResult::Ok: return {};
      case ProbeResult::NotPermitted: return p_.notPermittedText;
      case ProbeResult::WriteProtected:
      case ProbeResult::NotAccessible: break;
    }
    return Refusal(kNotAccessible);
  }

  // A directory the lists may lead to: it can be entered, and a save does
  // not go to a read-only medium.
  bool Enterable(std::u16string_view directory) const {
    // The read-only test is made for saves alone; opening a file from a read-only medium is fine.
    return Accessible(directory) && !(save_ && ReadOnlyMedium(directory));
  }

  // Save mode: the default extension on a name without a full stop.
  std::u16string WithExtension(std::u16string name) const {
    // The extension is appended exactly as the caller gave it, with no full stop added: "report"
    // with ".txt" gives "report.txt", while "report.old" stays as it is.
    if (save_ && p_.defaultExtension && !NameHasFullStop(name)) name += p_.defaultExtension;
    return name;
  }

  bool AskOverwrite() {
    const char16_t* line = p_.overwriteQuestion;
    return MessageBox(nullptr, &line, 1, kAlignCentre, FrameSingle, Colors::kQuestionText, Colors::kQuestionText,
                      true, kButtonsOkCancel) == kChoiceOk;
  }

  // --- focus 0: the edit field -------------------------------------------
  Outcome EditFocus(Focus* focus) {
    for (;;) {
      const EditEnd end = EditField(editState_, kField, edit_.data(), kFieldWidth, kEditUnits, Colors::kEditField,
                                    Colors::kEditFieldSelected);
      ShowFieldTail(kField, kFieldWidth, Edit());
      // The field holds screen characters, so they are turned back into byte units before the text
      // is used as a name.
      entered_ = NameFromScreen(Edit());
      if (end == EditEnd::Escape) return Outcome::Cancel;
      if (end == EditEnd::Tab) {
        *focus = Focus::Files;
        return Outcome::Stay;
      }
      if (end == EditEnd::Insert) {
        // EditField has already switched the mode in the shared state; drawing anew updates the
        // mode text on the border. The next call resumes at the caret.
        Draw(Edit());
        continue;
      }
      // Function keys, arrows and Enter on an empty field have no meaning here and simply lead
      // back to editing.
      if (end != EditEnd::Enter || entered_.empty()) continue;
      return Accept();
    }
  }

  // Decides what the typed text means, in this order: a pattern to filter by, a directory to
  // enter, or a file name. The directory part is applied and checked first, because the later
  // tests build on it.
  Outcome Accept() {
    entered_ = ExpandHome(entered_, home_);
    // Must come before the split, which changes p_.directory; a refusal or a declined overwrite
    // goes back to this value.
    lastGood_ = p_.directory;
    const bool wildcard = SplitNameAndPattern(&entered_, &pattern_, &p_.directory);
    if (NameRefused(p_.directory, Field::Entered)) return Outcome::Refused;
    if (!Accessible(p_.directory)) return Refuse(Refusal(p_.pathNotFoundText), Field::Edit);
    if (wildcard) {
      SetEdit(pattern_);
      return Relist(Shown(entered_));
    }
    // A directory, however it was typed ("logs/", "logs", ".."), is entered.
    if (entered_.empty() || entered_ == u"." || entered_ == u".." ||
        KindOf(p_.directory + entered_) == PathKind::Directory)
      return EnterTypedDirectory();
    // The extension is added after the directory test, so typing "logs" in a save enters an
    // existing directory "logs" instead of naming a file "logs.txt".
    const std::u16string name = WithExtension(entered_);
    // The earlier check covered the directory part alone. The name and any extension can still
    // break the rules or make the path too long.
    if (NameRefused(p_.directory + name, Field::Entered)) return Outcome::Refused;
    // Filled in before the remaining checks; if the dialog ends in a cancel, Close empties both
    // again.
    p_.fileName = name;
    p_.fullPath = p_.directory + name;
    if (!save_) {
      // Directories were dealt with above, so this turns away missing paths and anything else that
      // is not a regular file.
      if (KindOf(p_.fullPath) != PathKind::Regular) return Refuse(p_.fileNotFoundText, Field::Edit, true);
      return Outcome::Accept;
    }
    if (std::u16string refusal = SaveRefusal(); !refusal.empty())
      return Refuse(std::move(refusal), Field::Edit, true);
    if (FileExists(p_.fullPath.c_str()) != ProbeResult::Ok) return Outcome::Accept;
    if (AskOverwrite()) return Outcome::Accept;
    // Not this file: back to the directory the lists show.
    p_.directory = lastGood_;
    Draw(Edit());
    return Outcome::Stay;
  }

  // The directory the field named becomes the dialog's; the field shows the
  // pattern again.
  Outcome EnterTypedDirectory() {
    // For "logs/" the split has already moved the directory and left the text empty. For "logs" or
    // ".." the text is still there and is applied now, with a slash added.
    if (!entered_.empty()) p_.directory = NormalizePath(p_.directory, entered_ + kSeparator);
    if (NameRefused(p_.directory, Field::Entered)) return Outcome::Refused;
    if (!Accessible(p_.directory)) return Refuse(Refusal(p_.pathNotFoundText), Field::Entered);
    SetEdit(pattern_);
    // Keeps the last entered text in step with the field, so a later refusal does not bring back
    // the directory name that was just used.
    entered_ = pattern_;
    return Relist(Edit());
  }

  // --- focus 1: the file list --------------------------------------------
  void LeaveList(ListBox* list) {
    ListBoxHighlight(list, false);
    list->selectedAttr = Colors::kDialog;
  }

  // Handles keys until the focus leaves the list or the dialog ends. Each way out to another focus
  // goes through LeaveList, so the two lists are not highlighted together.
  Outcome FilesFocus(Focus* focus) {
    files_.selectedAttr = Colors::kDialogListSelected;
    ListBoxHighlight(&files_, true);
    bool moved = false;
    for (;;) {
      StatusLineShow(p_.hintText);
      const KeyCode key = KeyRead();
      const uint16_t ch = KeyChar(key);
      if (IsMovementKey(key)) {
        moved = true;
        ListBoxHandleKey(&files_, key);
      } else if (ch == 0 && KeyScan(key) == kScanEscape) {
        return Outcome::Cancel;
      } else if (ch == kCharEnter) {
        const Outcome outcome = TakeFile();
        if (outcome == Outcome::Accept || outcome == Outcome::Cancel) return outcome;
        // After an error the keys go on to the directory list.
        if (outcome == Outcome::Refused) {
          LeaveList(&files_);
          *focus = Focus::Dirs;
          return Outcome::Stay;
        }
        // TakeFile may have drawn the dialog anew, as after a declined overwrite, so the highlight
        // is set again.
        files_.selectedAttr = Colors::kDialogListSelected;
        ListBoxHighlight(&files_, true);
      } else if (ch == kCharTab || (ch == 0 && KeyScan(key) == kScanRight)) {
        LeaveList(&files_);
        *focus = Focus::Dirs;
        return Outcome::Stay;
      }
      // The field keeps the typed text or pattern until the first movement key. Tabbing through
      // the list therefore changes nothing, while after a move the field follows the selected
      // entry.
      if (moved) {
        SetEdit(ListEntryText(files_, files_.current));
        ShowFieldTail(kField, kFieldWidth, Edit());
      }
    }
  }

  Outcome TakeFile() {
    // Enter on the more entry does nothing, as it stands for no file.
    if (ListEntryKind(files_, files_.current) != FileEntry::Name) return Outcome::Stay;
    if (!save_ && !Accessible(p_.directory)) return Refuse(Refusal(kNotAccessible), Field::Edit, true);
    // This is the byte form of the name, not what the screen shows, so the path built from it
    // leads to that very file.
    const std::u16string picked = ListEntryText(files_, files_.current);
    const std::u16string name = WithExtension(picked);
    if (NameRefused(p_.directory + name, Field::Edit)) return Outcome::Refused;
    if (save_)
      if (std::u16string refusal = SaveRefusal(); !refusal.empty())
        return Refuse(std::move(refusal), Field::Edit, true);
    p_.fileName = name;
    p_.fullPath = p_.directory + name;
    if (!save_) return Outcome::Accept;
    // The picked file exists; a name the extension made may not.
    if (name != picked && FileExists(p_.fullPath.c_str()) != ProbeResult::Ok) return Outcome::Accept;
    if (AskOverwrite()) return Outcome::Accept;
    // p_.directory was not touched here, so unlike in Accept there is nothing to put back after a
    // declined overwrite.
    Draw(Edit());
    return Outcome::Stay;
  }

  // --- focus 2: the directory list ---------------------------------------
  Outcome DirsFocus(Focus* focus) {
    dirs_.selectedAttr = Colors::kDialogListSelected;
    ListBoxHighlight(&dirs_, true);
    for (;;) {
      StatusLineShow(p_.hintText);
      const KeyCode key = KeyRead();
      const uint16_t ch = KeyChar(key);
      if (IsMovementKey(key)) {
        ListBoxHandleKey(&dirs_, key);
      } else if (ch == 0 && KeyScan(key) == kScanEscape) {
        return Outcome::Cancel;
      } else if (ch == kCharTab || (ch == 0 && KeyScan(key) == kScanLeft)) {
        // Tab goes on round the circle to the field, while the left arrow returns to the
        // neighbouring file list.
        LeaveList(&dirs_);
        *focus = ch == kCharTab ? Focus::Edit : Focus::Files;
        return Outcome::Stay;
      } else if (ch == kCharEnter) {
        // Replaces dirs_ when the directory changes, so nothing read from the old list may be kept
        // across this call.
        EnterDirectory();
        // The list may have changed or emptied.
        if (dirs_.itemCount == 0) {
          *focus = Focus::Edit;
          return Outcome::Stay;
        }
        dirs_.selectedAttr = Colors::kDialogListSelected;
        ListBoxHighlight(&dirs_, true);
      }
    }
  }

  void EnterDirectory() {
    const FileEntry kind = ListEntryKind(dirs_, dirs_.current);
    const std::u16string text = ListEntryText(dirs_, dirs_.current);
    if (kind == FileEntry::Parent || kind == FileEntry::Name) {
      // Names in this list carry a closing slash, so "/home/" plus "logs/" gives "/home/logs/" and
      // the directory form is kept.
      p_.directory = kind == FileEntry::Parent ? ParentDirectory(p_.directory) : p_.directory + text;
      if (NameRefused(p_.directory, Field::Edit)) return;
      if (!Enterable(p_.directory)) {
        Refuse(Refusal(kNotAccessible), Field::Edit, true);
        // Leaves before the refresh below, as Refuse has restored the directory the lists already
        // show.
        return;
      }
    } else if (kind == FileEntry::Place) {
      // A place that cannot be taken leads back to the start directory.
      if (Enterable(text)) {
        p_.directory = text;
      } else {
        p_.directory = start_;
        Error(Refusal(kNotAccessible).c_str());
        Draw(Edit());
      }
    } else {
      return;
    }
    // The refresh.
    lastGood_ = p_.directory;
    // The box stays in place; the parts that depend on the directory are replaced one by one.
    DrawDirectoryLine();
    RebuildDirs();
    DrawList(&dirs_);
    // The fresh list starts without a highlight; DirsFocus switches it on again if the focus stays
    // here.
    if (dirs_.itemCount > 0) ListBoxHighlight(&dirs_, false);
    RebuildFiles();
    DrawList(&files_);
    ShowFieldTail(kField, kFieldWidth, Edit());
  }

  // --- closing ------------------------------------------------------------
  FileDialogResult Close(bool accepted) {
    // The directory is left as it is even after a cancel, so the caller can still see where the
    // dialog ended.
    if (!accepted) {
      p_.fileName.clear();
      p_.fullPath.clear();
    }
    StatusLineShow(nullptr);
    const Rect box = Box();
    // The rectangle reaches one column and one row past the box, which was drawn with its shadow
    // switched on.
    ScreenRestoreRect(box.left, box.top, box.right + 1, box.bottom + 1);
    ListBoxDestroy(&files_);
    ListBoxDestroy(&dirs_);
    if (ScreenBuffer* screen = Screen()) screen->shadowFromBuffer = true;
    return accepted ? FileDialogResult::Chosen : FileDialogResult::Cancelled;
  }

  // Refers to the caller's structure, so directory, name and path are written straight into it
  // while the dialog runs.
  FileDialogParams& p_;
  EditFieldState ownEditState_;  // when the caller gave none
  EditFieldState& editState_;
  const bool save_;
  const int32_t rows_;
  std::vector<char16_t> edit_;  // the field's text, edited in place
  std::u16string entered_;      // the text last taken from the field
  std::u16string pattern_;
  // The current directory at opening; offered among the places and used when a chosen place cannot
  // be entered.
  std::u16string start_;
  // The directory to return to after a refusal. It must be set before p_.directory is changed on
  // trial.
  std::u16string lastGood_;
  std::u16string home_;
  ListBox files_;
  ListBox dirs_;
};

}  // namespace

FileDialogResult FileDialog(FileDialogParams* params) {
  // This value stands if memory runs out inside the run, since the assignment below is then not
  // reached.
  FileDialogResult result = FileDialogResult::OutOfMemory;
  MemTry([&] { result = DialogRun(params).Run(); });
  return result;
}

void BuildFileList(ListBox* list, const char16_t* title, const Rect& rect, std::u16string_view directory,
                   std::u16string_view pattern, const char16_t* moreText) {
  ListSpecs entries;
  const bool built = MemTry([&] {
    std::vector<std::string> names;
    for (DirectoryEntry& entry : Listing(directory)) {
      // Lists regular files whose names do not begin with a full stop; directories go to the other
      // list.
      if (entry.kind != PathKind::Regular || entry.name.empty() || entry.name[0] == '.') continue;
      if (!AnyPatternMatches(pattern, WideFromNarrow(entry.name))) continue;
      names.push_back(std::move(entry.name));
    }
    AddNames(&entries, std::move(names), "", kListEntriesMax, moreText ? moreText : kDefaultMoreEntries);
  });
  // Half-collected entries are dropped, so a shortage of memory shows as an empty list and not as
  // an incomplete one.
  if (!built) entries = ListSpecs{};
  CreateList(list, &entries, title, rect);
}

void BuildDirectoryList(ListBox* list, const char16_t* title, const Rect& rect, std::u16string_view directory,
                        const std::vector<std::u16string>& places, const char16_t* moreText) {
  ListSpecs entries;
  const bool built = MemTry([&] {
    if (!IsRootPath(directory)) AddEntry(&entries, u"../", FileEntry::Parent);
    std::vector<std::string> names;
    for (DirectoryEntry& entry : Listing(directory)) {
      if (entry.kind != PathKind::Directory || !entry.enterable || entry.name.empty() || entry.name[0] == '.')
        continue;
      names.push_back(std::move(entry.name));
    }
    // Places get at most half the list, so mounts cannot crowd out the subdirectories. Their
    // number is taken off the room for names beforehand: with a parent entry and 3 places, the
    // names get 4 entries fewer than the maximum.
    const size_t shownPlaces = std::min(places.size(), kListEntriesMax / 2);
    AddNames(&entries, std::move(names), "/", kListEntriesMax - entries.texts.size() - shownPlaces,
             moreText ? moreText : kDefaultMoreEntries);
    for (size_t i = 0; i < shownPlaces; ++i) AddEntry(&entries, places[i], FileEntry::Place);
  });
  if (!built) entries = ListSpecs{};
  CreateList(list, &entries, title, rect);
}

// Gives the places in a fixed order: root, home, start directory, then mounted media. The order
// matters, since a list that is too short drops places from the end.
std::vector<std::u16string> DialogPlaces(std::u16string_view startDirectory) {
  std::vector<std::u16string> places;
  auto add = [&places](std::u16string place) {
    if (place.empty() || place[0] != kSeparator) return;
    // The slash is added before the duplicate search, so "/home" and "/home/" count as one place.
    if (place.back() != kSeparator) place.push_back(kSeparator);
    if (std::find(places.begin(), places.end(), place) != places.end()) return;
    if (KindOf(place) != PathKind::Directory) return;
    places.push_back(std::move(place));
  };
  add(u"/");
  add(WideFromNarrow(HomeDirectory()));
  add(std::u16string(startDirectory));
  const std::string user = UserName();
  std::vector<std::string> roots = {"/media", "/mnt"};
  if (!user.empty()) roots.push_back("/run/media/" + user);
  // Takes a mount point that is one of the roots or lies below it. The slash in the comparison
  // makes "/media/usb" match while "/mediaold" does not.
  for (const std::string& point : MountPoints())
    for (const std::string& root : roots)
      if (point == root || point.compare(0, root.size() + 1, root + "/") == 0) add(WideFromNarrow(point));
  return places;
}

std::u16string ListEntryText(const ListBox& list, uint16_t index) {
  // An index past the end or an item without text gives an empty string, so an empty list can be
  // asked without a test first.
  if (index >= list.itemCount || !list.items[index].text) return {};
  if (list.items[index].value) return *list.items[index].value;
  const std::u16string& text = *list.items[index].text;
  // An item without a value has its name in the text after one leading unit, which is dropped
  // here.
  return text.empty() ? text : text.substr(1);
}

FileEntry ListEntryKind(const ListBox& list, uint16_t index) {
  if (index >= list.itemCount) return FileEntry::None;
  const uint32_t id = list.items[index].id;
  // An id above the highest kind is reported as None instead of being cast to a value the
  // enumeration does not have.
  return id <= static_cast<uint32_t>(FileEntry::More) ? static_cast<FileEntry>(id) : FileEntry::None;
}

void ShowFieldTail(Point at, uint32_t width, std::u16string_view text) {
  // Text of 50 units in 45 cells loses its first 5, so the end of a long path, where the file name
  // is, stays visible.
  const std::u16string tail(text.size() > width ? text.substr(text.size() - width) : text);
  ScreenPutText(at.x, at.y, tail.c_str(), width, Colors::kEditField);
}

bool SplitNameAndPattern(std::u16string* text, std::u16string* pattern, std::u16string* directory) {
  if (text->empty()) return false;
  const size_t slash = text->rfind(kSeparator);
  if (slash != std::u16string::npos) {
    *directory = NormalizePath(*directory, std::u16string_view(*text).substr(0, slash + 1));
    text->erase(0, slash + 1);
  }
  // An asterisk alone marks a pattern; text with a question mark but no asterisk is taken as a
  // name.
  if (text->find(u'*') == std::u16string::npos) return false;
  *pattern = *text;
  return true;
}
