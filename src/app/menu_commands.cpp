/*
 * Carries out the file, SEL, sort and help commands that the main loop dispatches, working on the
 * log, the windows and the settings in the shared AppState. A command gets its input from a dialog
 * or the BMC, changes the log, then puts the table back on the screen and reports an error or
 * leaves a note. Open and Save share one path through the file dialog. ClearSelCommand and
 * ToggleTextHex return true only when the view has changed, which tells the caller to renew the
 * info window.
 */
#include "app/menu_commands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "app/file_names.h"
#include "app/main_screen.h"
#include "app/report.h"
#include "app/table_view.h"
#include "base/mem.h"
#include "base/name_text.h"
#include "base/path_text.h"
#include "base/wide.h"
#include "base/wide_format.h"
#include "ipmi/bmc.h"
#include "ipmi/sel_commands.h"
#include "res/string_ids.h"
#include "res/string_table.h"
#include "sel/column_text.h"
#include "sel/sel_file.h"
#include "sel/sel_sort.h"
#include "ui/box.h"
#include "ui/colors.h"
#include "ui/file_dialog.h"
#include "ui/help_viewer.h"
#include "ui/menu_bar.h"
#include "ui/progress.h"
#include "ui/window.h"

namespace {

// The about box: blue on light grey in a black frame.
constexpr uint8_t kAboutFrameAttr = Colors::kDialogFrame;
constexpr uint8_t kAboutTextAttr = Colors::kDialog;
// The limit itself counts as almost full: 15 free bytes bring the warning, 16 do not.
constexpr uint16_t kSelFullBytes = 15;

// Turns counts into a percentage: 512 of 2048 gives 25. A total of zero counts as finished, which
// also avoids the division. The product is formed in 64 bits, so large counts do not overflow
// before the division.
const LoadProgress kProgressBar = [](int64_t done, int64_t total) {
  ProgressUpdate(static_cast<uint32_t>(total > 0 ? done * 100 / total : 100));
};

// Texts the file dialog's record points at, formatted for it.
struct OwnedTexts {
  std::u16string nameTooLong, pathTooLong;
};

// The record keeps bare pointers into *owned, so the caller must keep that object alive and
// unchanged until the dialog has returned.
FileDialogParams FileDialogTexts(const AppState* app, uint16_t mode, OwnedTexts* owned) {
  FileDialogParams p;
  p.mode = mode;
  p.title = Str(mode == kFileDialogSave ? S::SaveFileTitle : S::OpenFileTitle);
  // Open lists the forms the viewer saves first; "*" lists every file.
  p.filter = Str(mode == kFileDialogSave ? S::FileFilterAll : S::OpenFilePatterns);
  p.startDirectory = app->mainScreen.dialogDirectory;
  p.labelText = Str(S::FileNameLabel);
  p.hintText = Str(S::FileDialogHint);
  p.ovrText = Str(S::EditOverwriteMode);
  p.insText = Str(S::EditInsertMode);
  p.filesTitle = Str(S::FileListTitle);
  p.dirsTitle = Str(S::DirectoryListTitle);
  p.pathNotFoundText = Str(S::ErrPathNotFound);
  p.overwriteQuestion = Str(S::FileExistsOverwrite);
  p.fileNotFoundText = Str(S::ErrFileNotFound);
  p.invalidNameText = Str(S::ErrInvalidFileName);
  p.noNameText = Str(S::NoFileNameEntered);
  // Only saving sets an extension; for opening the field keeps its default.
  if (mode == kFileDialogSave) p.defaultExtension = Str(S::DefaultExtension);
  p.notPermittedText = Str(S::ErrDirectoryNotWritable);
  p.badCharacterText = Str(S::ErrNameBadCharacter);
  owned->nameTooLong = PathNameProblemText(PathNameProblem::NameTooLong);
  owned->pathTooLong = PathNameProblemText(PathNameProblem::PathTooLong);
  // Taken after both strings have their final text, since a later assignment could move the
  // characters.
  p.nameTooLongText = owned->nameTooLong.c_str();
  p.pathTooLongText = owned->pathTooLong.c_str();
  p.moreEntriesText = Str(S::ListMoreEntries);
  return p;
}

// Runs the dialog; false when it was cancelled. *path gets the bytes of the
// chosen path, whole; the options get the names the messages show.
bool ChooseFile(AppState* app, uint16_t mode, std::string* path) {
  OwnedTexts owned;
  FileDialogParams params = FileDialogTexts(app, mode, &owned);
  PleaseWait(true);
  params.editState = &app->editField;
  const FileDialogResult chosen = FileDialog(&params);
  PleaseWait(false);
  // Done before the result is looked at, so a cancelled dialog also moves the starting point of
  // the next one.
  if (!params.directory.empty()) app->mainScreen.dialogDirectory = params.directory;
  // The strict limit leaves one byte for the closing zero, which the copy below does not write
  // itself.
  if (chosen != FileDialogResult::Chosen || !NarrowExact(params.fullPath, path) || path->size() >= kFileName8Size)
    return false;
  path->copy(app->options.fileName8, path->size());
  app->options.fileName8[path->size()] = 0;
  WideCopyN(app->options.fileName, kTextUnits, NameForScreen(params.fileName).c_str());
  return true;
}

}  // namespace

void OpenFileCommand(AppState* app) {
  std::string path;
  if (!ChooseFile(app, kFileDialogOpen, &path)) return;
  const char16_t* line = Str(S::ReadingSelFile);
  ProgressBox(nullptr, &line, 1, kAlignCentre, kProgressDraw, 0);
  const ErrorCode r = ReadSelFile(path.c_str(), ConfiguredLayout(app->config), &app->log, kProgressBar);
  // Bad separators still leave lines worth showing, so this result takes the same way as success
  // and is reported at the end as well. Any other error leaves the view that was there.
  if (r == kOk || r == kErrBadSeparators) {
    // The lines read are shown: the table takes the work area; the user's
    // choice of the info window stands for when the SEL comes back.
    if (InfoShown(app)) WindowDestroy(app->infoWindow.get());
    // Set only after the info window is destroyed: from here on InfoShown is false, and the window
    // would no longer be found by that test.
    app->fileLoaded = 1;
    app->shownFile = path;
    if (ErrorCode rebuilt = RebuildTableWindow(app)) ReportError(rebuilt, app);
  }
  WindowShow(app->tableWindow.get());
  // Reached with a true test only when reading failed and no file was shown before; the info
  // window is then drawn again.
  if (InfoShown(app)) WindowShow(app->infoWindow.get());
  UpdateMenuStates(app);
  if (r != kOk) ReportError(r, app);
}

void SaveFileCommand(AppState* app) {
  std::string path;
  if (!ChooseFile(app, kFileDialogSave, &path)) return;
  const char16_t* line = Str(S::SavingSel);
  ProgressBox(nullptr, &line, 1, kAlignCentre, kProgressDraw, 0);
  const ErrorCode r = SaveSelFile(app->log, path.c_str(), kProgressBar);
  // Closed ahead of the check, so the bar is gone for the error as well as for the note.
  ProgressClose();
  if (r != kOk) {
    ReportError(r, app);
    return;
  }
  // Shortened last, so that the limit of 50 applies to the text as it is displayed, not to the raw
  // bytes.
  const std::u16string shown = ShortenPath(NameForScreen(WideFromNarrow(path)), 50);
  NoteOnStatusLine(app, WideFormatString(Str(S::SavedNote), shown.c_str()));
}

void HelpCommand(AppState* app) {
  const StatusWord shown = HelpShow(app->config.helpFile, Str(S::HelpTopicsTitle), Str(S::HelpTopicHint));
  // The status word is a failure when its top bit is set, which the signed cast turns into a
  // negative number.
  if (static_cast<int32_t>(shown) < 0) ReportError(kErrHelpFile, app);
}

bool ClearSelCommand(AppState* app) {
  const char16_t* question = Str(S::ConfirmClearSel);
  if (MessageBox(nullptr, &question, 1, kAlignCentre, FrameDouble, Colors::kQuestionFrame,
                 Colors::kQuestionText, true, kButtonsOkCancel) != kChoiceOk)
    return false;
  PleaseWait(true);
  bool cleared = false;
  // Without a BMC nothing is erased and the command ends in the error report. The block also ends
  // the hold of the lock before any result is shown.
  if (app->bmc) {
    const BmcOperation operation(*app->bmc);  // the whole erase under one hold of the lock
    cleared = SelClearAll(*app->bmc) == SelResult::Ok;
  }
  PleaseWait(false);
  if (!cleared) {
    ReportError(kErrSelClear, app);
    return false;
  }
  // The rows go only once the BMC has confirmed the erase; after a failure the table keeps its
  // lines.
  app->log.rows.clear();
  if (ErrorCode r = RebuildTableWindow(app)) ReportError(r, app);
  WindowShow(app->tableWindow.get());
  UpdateMenuStates(app);
  NoteOnStatusLine(app, Str(S::ClearedNote));
  return true;
}

void SelInfoCommand(AppState* app) {
  PleaseWait(true);
  SelInfo info{};
  const bool read = app->bmc && SelReadInfo(*app->bmc, &info) == SelResult::Ok;
  PleaseWait(false);
  if (!read) {
    ReportError(kErrSelInfo, app);
    return;
  }
  // While a file is shown the log describes that file, so the BMC's figures are displayed but not
  // stored in it.
  if (!app->fileLoaded) app->log.info = info;
  // Width of the longest label. The shorter ones are padded to it, so the colons line up: with
  // labels of 7 and 12 characters the first gets 5 spaces.
  int32_t a = 0;
  for (uint32_t n : {S::SelInfoVersion, S::SelInfoEntries, S::SelInfoLastAdd, S::SelInfoLastErase,
                     S::SelInfoFreeSpace})
    a = std::max(a, static_cast<int32_t>(WideLength(Str(n))));
  char16_t addTime[256];
  char16_t eraseTime[256];
  TimestampText(addTime, info.lastAddTime);
  TimestampText(eraseTime, info.lastEraseTime);
  std::vector<std::u16string> lines;
  if (info.freeSpace <= kSelFullBytes) {
    lines.emplace_back(Str(S::InfoSelAlmostFull));
    lines.emplace_back(u" ");
  }
  // The low four bits hold the major digit and the high four the minor one: 0x51 is shown as 1.5.
  lines.push_back(WideFormatString(u"%-*s : %d.%d", a, Str(S::SelInfoVersion),
                                   info.selVersion & 0x0F, info.selVersion >> 4));
  lines.push_back(WideFormatString(u"%-*s : %d", a, Str(S::SelInfoEntries), info.entryCount));
  lines.push_back(WideFormatString(u"%-*s : %s", a, Str(S::SelInfoLastAdd), addTime));
  lines.push_back(WideFormatString(u"%-*s : %s", a, Str(S::SelInfoLastErase), eraseTime));
  lines.push_back(WideFormatString(u"%-*s : %d", a, Str(S::SelInfoFreeSpace), info.freeSpace));
  // The pointers are collected after the last line is added, because a growing vector moves its
  // strings and would leave earlier pointers dangling.
  std::vector<const char16_t*> texts;
  for (const auto& l : lines) texts.push_back(l.c_str());
  MessageBox(Str(S::SelInfoTitle), texts.data(), static_cast<uint16_t>(texts.size()), kAlignLeft,
             FrameDouble, Colors::kQuestionFrame, Colors::kQuestionText, true, kButtonsOk);
}

bool ToggleTextHex(AppState* app) {
  app->textMode = app->textMode ? 0 : 1;
  const bool text = app->textMode != 0;
  // The menu item names the view one can change to, so text mode offers the hex view and the other
  // way round.
  if (MenuBarSetItemText(app->menuBar.get(), CmdTextHex, Str(text ? S::MenuHexView : S::MenuTextView),
                         Str(text ? S::MenuHexViewHint : S::MenuTextViewHint)) !=
      kStatusOk) {
    app->textMode = text ? 0 : 1;  // the presentation stays as it is shown
    ReportError(kErrMenu, app);
    return false;
  }
  // The rows must be read again under the new flag, as the log holds them in the form of one
  // presentation.
  ReloadSel(app);
  return true;
}

void AboutCommand(AppState* app) {
  const uint8_t version = app->bmc ? app->bmc->IpmiVersion() : 0;
  // Version 1 gives the pair 1 and 50, version 2 gives 2 and 0; no BMC or another value gives two
  // zeros.
  const int major = version == 1 ? 1 : version == 2 ? 2 : 0;
  const int minor = version == 1 ? 50 : 0;
  const std::u16string ipmi = WideFormatString(Str(S::AboutIpmiVersion), major, minor);
  const char16_t* lines[] = {Str(S::ProgramIdentification), ipmi.c_str(), u" ",
                             Str(S::ProgramSubtitle)};
  MessageBox(Str(S::AboutTitle), lines, 4, kAlignCentre, FrameDouble, kAboutFrameAttr,
             kAboutTextAttr, true, kButtonsOk);
}

ErrorCode SortTable(uint32_t id, AppState* app) {
  static constexpr struct {
    uint32_t id;
    SortColumn column;
  } kColumns[] = {
      {CmdSortByNumber, SortColumn::Number},       {CmdSortByTime, SortColumn::Time},
      {CmdSortBySensor, SortColumn::Sensor},       {CmdSortByDescription, SortColumn::Description},
      {CmdSortByGenerator, SortColumn::Generator},
  };
  ErrorCode result = kOk;
  // An id outside the table sorts nothing and returns kOk. A failed allocation during the sort
  // becomes an error code here instead of leaving as an exception.
  for (const auto& c : kColumns)
    if (c.id == id && !MemTry([&] { result = SortSelRows(&app->log, c.column); })) return kErrOutOfMemory;
  return result;
}

void SortCommand(uint32_t id, AppState* app) {
  if (ErrorCode r = SortTable(id, app)) {
    ReportError(r, app);
    return;
  }
  // The lines are made anew in place: the highlight stays where it was.
  if (ErrorCode r = ShowInTable(app->log, app->tableWindow.get())) ReportError(r, app);
  WindowShow(app->tableWindow.get());
}
