#include "app/main_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "app/info_window.h"
#include "app/report.h"
#include "app/table_view.h"
#include "base/clean_text.h"
#include "base/mem.h"
#include "base/name_text.h"
#include "base/path_text.h"
#include "base/wide.h"
#include "base/wide_format.h"
#include "ipmi/bmc.h"
#include "ipmi/interface_select.h"
#include "res/string_ids.h"
#include "res/string_table.h"
#include "sel/sel_load.h"
#include "sel/sel_search.h"
#include "ui/box.h"
#include "ui/colors.h"
#include "ui/edit_field.h"
#include "ui/keyboard.h"
#include "ui/menu_bar.h"
#include "ui/progress.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace {

constexpr uint32_t kFreeSpaceLow = 16;

// The search field: a one-line box over the middle of the table.
constexpr int32_t kSearchLeft = 10, kSearchRight = 69;
constexpr int32_t kSearchLabelX = 12;
constexpr int32_t kSearchFieldX = 19;
constexpr uint32_t kSearchFieldWidth = 49;
constexpr uint32_t kSearchUnits = 256;


bool TextForm(const AppState* app) { return app->log.form == TableForm::Text; }

// The bottom row of the table's frame.
int32_t TableBottom(const AppState* app, TextSize s) {
  if (!InfoShown(app)) return s.rows - 2;
  return TextForm(app) ? s.rows - 10 : s.rows - 6;
}

// F9 and Escape (many terminals keep F10 for themselves) hand the keys back
// to the menu bar, as a change of the screen's size and the end of input do.
bool IsCancelKey(KeyCode key) { return key == Key::Function(9) || key == Key::kEscape; }

// The row of the log under the table's highlight, or null.
const SelRow* SelectedRow(const AppState* app) {
  const Window* table = app->tableWindow.get();
  if (app->log.rows.empty() || table->selectedRow < 0) return nullptr;
  const size_t index = table->topLine + static_cast<uint32_t>(table->selectedRow);
  return index < app->log.rows.size() ? &app->log.rows[index] : nullptr;
}

// Why the BMC cannot be reached, for the first reload's box: the reason as
// a sentence, in lines of a box that fits the 80-column screen, up to 60
// characters. The wrap's width counts the blank a line breaks at; a blank
// at the end makes the last line break as the others do.
std::u16string RefusalText(const Bmc* bmc) {
  std::u16string wide = WideFromNarrow(BmcAccessRefusal(bmc).c_str());
  if (!wide.empty() && wide[0] >= u'a' && wide[0] <= u'z') wide[0] = static_cast<char16_t>(wide[0] - u'a' + u'A');
  wide += u' ';
  constexpr uint32_t kWidth = 61;
  const int32_t count = TextWrapCount(wide.c_str(), kWidth);
  std::vector<char16_t*> lines(static_cast<size_t>(std::max(count, 0)) + 1, nullptr);
  const bool wrapped = count >= 0 && TextWrap(lines.data(), wide.c_str(), kWidth) >= 0;
  std::u16string text;
  for (size_t i = 0; wrapped && lines[i]; ++i) text += (i > 0 ? u"\n" : u"") + std::u16string(lines[i]);
  for (char16_t* line : lines) MemFree(line);
  if (!wrapped) text = wide;  // no room to wrap: the box cuts it
  if (!text.empty() && text.back() == u' ') text.pop_back();
  if (!text.empty() && text.back() == u'\n') text.pop_back();
  return text;
}

// The line the table's highlight is on, or 0.
size_t SelectedIndex(const AppState* app) {
  const Window* table = app->tableWindow.get();
  if (table->selectedRow < 0) return 0;
  return table->topLine + static_cast<uint32_t>(table->selectedRow);
}

// Asks for the text to find, the last one offered; false when cancelled
// or left empty.
bool AskSearchText(AppState* app) {
  const int32_t top = std::max(ScreenTextSize().rows / 2 - 2, 2);
  ScreenBuffer* screen = Screen();
  const bool mirroring = screen ? screen->mirroring : true;
  ScreenSetMirroring(false);
  if (screen) screen->shadowFromBuffer = true;
  DrawBox(kSearchLeft, top, kSearchRight, top + 2, Str(S::SearchTitle), FrameSingle, Colors::kDialogFrame,
          Colors::kDialog, true);
  if (screen) screen->shadowFromBuffer = false;
  ScreenPutText(kSearchLabelX, top + 1, Str(S::SearchLabel), 0, Colors::kDialog);
  StatusLineShow(Str(S::SearchHint));
  char16_t text[kSearchUnits] = {};
  WideCopyN(text, kSearchUnits, app->searchText.c_str());
  EditEnd end = EditEnd::Escape;
  do {
    end = EditField(app->editField, {kSearchFieldX, top + 1}, text, kSearchFieldWidth, kSearchUnits,
                    Colors::kEditField, Colors::kEditFieldSelected);
  } while (end != EditEnd::Enter && end != EditEnd::Escape);
  ScreenRestoreRect(kSearchLeft, top, kSearchRight + 1, top + 3);
  if (screen) screen->shadowFromBuffer = true;
  ScreenSetMirroring(mirroring);
  if (end != EditEnd::Enter || text[0] == 0) return false;
  app->searchText = text;
  return true;
}

bool IsSearchKey(KeyCode key) {
  return key == Key::Char('/') || key == Key::Char('n') || key == Key::Function(7) || key == Key::kShiftF7;
}

}  // namespace

void NoteOnStatusLine(AppState* app, const std::u16string& note) {
  app->mainScreen.statusNote = note;
  app->mainScreen.noteOnTable = true;
  StatusLineShow(note.c_str());
}

void ShowPendingNote(AppState* app) {
  std::u16string& note = app->mainScreen.statusNote;
  if (note.empty()) return;
  StatusLineShow(note.c_str());
  note.clear();
}

bool IsViewerCommandKey(KeyCode key) {
  return key == Key::kF1 || key == Key::kAltX || key == Key::kCtrlQ;
}

bool MenuBarHandsBack(KeyCode key) {
  return IsViewerCommandKey(key) || IsSearchKey(key) || key == Key::kCtrlL;
}

void SearchTable(AppState* app, KeyCode key) {
  const bool ask = key == Key::Char('/') || app->searchText.empty();
  if (ask && !AskSearchText(app)) return;
  const bool forward = key != Key::kShiftF7;
  const int64_t found = FindRow(app->log, SelectedIndex(app), forward, app->searchText);
  if (found < 0) {
    // The text as typed, cut to what the status line can show.
    const std::u16string shown = CleanedControls(std::u16string_view(app->searchText).substr(0, 70));
    NoteOnStatusLine(app, WideFormatString(Str(S::SearchNotFound), shown.c_str()));
    return;
  }
  app->mainScreen.statusNote.clear();
  WindowSelectLine(app->tableWindow.get(), static_cast<uint32_t>(found));
  FollowRow(app, true);
}

bool InfoShown(const AppState* app) { return app->infoWindowVisible && !app->fileLoaded; }

StatusWord CreateTableWindow(AppState* app, bool selectable) {
  const TextSize s = ScreenTextSize();
  Window* table = app->tableWindow.get();
  const bool text = TextForm(app);
  StatusWord r = WindowCreate(table, 0, 2, static_cast<uint32_t>(s.columns - 1),
                              static_cast<uint32_t>(TableBottom(app, s)), selectable,
                              text ? app->columnHeader.c_str() : nullptr, Colors::kWindowFrame,
                              Colors::kWindowActiveFrame, Colors::kWindowScrollBar,
                              [app](Window* window) { return TableKeyHandler(*app, window); });
  if (r != kStatusOk) return r;
  if (app->fileLoaded && !app->shownFile.empty()) {
    // The file on the screen names itself in the table's top frame.
    const std::u16string name =
        ShortenPath(NameForScreen(WideFromNarrow(app->shownFile)), static_cast<size_t>(std::max(s.columns - 8, 8)));
    table->title[0] = 0;
    WideAppendN(table->title, kWindowTextUnits, u" ");
    WideAppendN(table->title, kWindowTextUnits, name.c_str());
    WideAppendN(table->title, kWindowTextUnits, u" ");
  }
  if (text) {
    uint32_t widths[kColumnCount];
    for (int c = 0; c < kColumnCount; ++c) widths[c] = static_cast<uint32_t>(app->log.layout.widths[c]);
    r = WindowSetColumns(table, kColumnCount, widths);
  }
  return r;
}

StatusWord CreateInfoWindow(AppState* app) {
  const TextSize s = ScreenTextSize();
  return WindowCreate(app->infoWindow.get(), 0, static_cast<uint32_t>(TableBottom(app, s) + 1),
                      static_cast<uint32_t>(s.columns - 1), static_cast<uint32_t>(s.rows - 2), false,
                      nullptr, Colors::kWindowFrame, Colors::kWindowActiveFrame, Colors::kWindowScrollBar,
                      [app](Window* window) { return InfoKeyHandler(*app, window); });
}

// Fills the info window from the first or the selected row and shows it.
void FollowRow(AppState* app, bool selected) {
  if (!InfoShown(app) || app->log.rows.empty()) return;
  const SelRow* row = selected ? SelectedRow(app) : &app->log.rows.front();
  if (!row) return;
  FillInfoWindow(app->infoWindow.get(), app->log, *row);
  WindowShow(app->infoWindow.get());
}

ErrorCode RebuildTableWindow(AppState* app) {
  Window* table = app->tableWindow.get();
  WindowDestroy(table);
  if (ErrorCode r = ShowInTable(app->log, table)) return r;
  if (TextForm(app)) app->columnHeader = BuildColumnHeader(app->log.layout);
  if (CreateTableWindow(app, table->lineCount > 0) != kStatusOk) return kErrWindow;
  WindowLink(table);
  return kOk;
}

void ReloadSel(AppState* app) {
  const char16_t* line = Str(S::ReadingSel);
  ProgressBox(nullptr, &line, 1, kAlignCentre, kProgressDraw, 0);
  const LoadProgress progress = [](int64_t done, int64_t total) {
    ProgressUpdate(static_cast<uint32_t>(done * 100 / total));
  };
  const bool readSdr = !app->options.noSdr;
  SdrOptions sdr;
  sdr.read = readSdr;
  BmcSelSource source(app->bmc, sdr);
  const TableLayout layout = ConfiguredLayout(app->config);
  ErrorCode r;
  {
    const BmcOperation operation(app->bmc);  // every read of the load under one hold of the lock
    if (app->textMode) {
      Decoder decoder(readSdr);
      r = LoadSelText(source, decoder, layout, &app->log, progress, ProgressCancelled);
    } else {
      r = LoadSelHex(source, layout, &app->log, progress, ProgressCancelled);
    }
  }
  if (r != kOk && r != kInfoSelEmpty && r != kInfoSkippedRevision && r != kInfoSkippedType &&
      r != kInfoSkippedBoth && r != kErrOutOfMemory)
    r = kErrSelRead;
  app->loadResult = r;
  if (ErrorCode rebuilt = RebuildTableWindow(app)) ReportError(rebuilt, app);
  WindowShow(app->tableWindow.get());
  UpdateMenuStates(app);
  const bool first = !app->reloaded;
  app->reloaded = true;
  // Missing sensor names are said once a run, with the load's own report.
  const std::u16string& sensorNote = first && r >= 0 ? app->log.sensorNote : std::u16string();
  const ErrorCode shown = r == kOk && app->log.info.freeSpace < kFreeSpaceLow ? kInfoSelAlmostFull : r;
  if (r < 0 && first && !BmcAccessRefusal(app->bmc).empty())
    ReportErrorInBox(r, ErrorMessageText(r, app) + u"\n" + RefusalText(app->bmc), app);
  else if (shown != kOk && !sensorNote.empty())
    ReportErrorInBox(shown, ErrorMessageText(shown, app) + u"\n" + sensorNote, app);
  else if (shown != kOk)
    ReportError(shown, app);
  else if (!sensorNote.empty())
    ReportErrorInBox(kOk, sensorNote, app);
}

void UpdateMenuStates(AppState* app) {
  MenuBar* bar = app->menuBar.get();
  const size_t rows = app->log.rows.size();
  const bool loaded = app->fileLoaded || app->loadResult >= 0;
  MenuBarEnableItem(bar, CmdSaveFile, !app->fileLoaded && loaded && rows > 0);
  MenuBarEnableItem(bar, CmdSortMenu, loaded && TextForm(app) && rows >= 2);
  MenuBarEnableItem(bar, CmdInfoWindow, !app->fileLoaded);
  MenuBarEnableItem(bar, CmdTextHex, !app->fileLoaded);
  MenuBarSetItemText(bar, CmdInfoWindow, Str(InfoShown(app) ? S::MenuHideInfoWindow : S::MenuShowInfoWindow), Str(S::MenuInfoWindowHint));
  MenuBarSetItemText(bar, CmdTextHex, Str(app->textMode ? S::MenuHexView : S::MenuTextView),
                     Str(app->textMode ? S::MenuHexViewHint : S::MenuTextViewHint));
}

namespace {

// The viewer's own keys in the table or the info window: true when `key`
// was one of them. The commands (F1, Alt+X, Ctrl+Q) are handed back.
bool ViewerKeyInWindow(AppState& app, Window* window, KeyCode key) {
  MainScreenState& keys = app.mainScreen;
  if (keys.noteOnTable) {
    keys.noteOnTable = false;
    keys.statusNote.clear();
    StatusLineShow(Str(S::TableKeysHint));
  }
  if (key == Key::kCtrlL) {
    if (keys.repaint) keys.repaint();
    StatusLineShow(Str(S::TableKeysHint));
    return true;
  }
  if (IsSearchKey(key)) {
    SearchTable(&app, key);
    // A note stays until the next key of this window, not for the menu bar.
    keys.statusNote.clear();
    if (!keys.noteOnTable) StatusLineShow(Str(S::TableKeysHint));
    return true;
  }
  if (window == app.tableWindow.get() && (key == Key::kCtrlHome || key == Key::kCtrlEnd)) {
    WindowSelectLine(window, key == Key::kCtrlHome ? 0 : UINT32_MAX);
    FollowRow(&app, true);
    return true;
  }
  return false;
}

// The key loop of the table (`followRow`: the info window follows the
// highlight) or the info window.
FocusExit ViewerWindowKeys(AppState& app, Window* window, bool followRow) {
  app.mainScreen.handedBack = Key::kUnknown;
  for (;;) {
    const KeyEvent event = Keyboard().Next();
    if (event.type != KeyEvent::Type::Key || IsCancelKey(event.key)) return FocusExit::Back;
    const KeyCode key = event.key;
    if (IsViewerCommandKey(key)) {
      app.mainScreen.handedBack = key;
      return FocusExit::Back;
    }
    if (ViewerKeyInWindow(app, window, key)) continue;
    if (const std::optional<FocusExit> exit = WindowHandleKey(window, key)) return *exit;
    if (followRow) FollowRow(&app, true);
  }
}

}  // namespace

FocusExit TableKeyHandler(AppState& app, Window* window) { return ViewerWindowKeys(app, window, true); }

FocusExit InfoKeyHandler(AppState& app, Window* window) { return ViewerWindowKeys(app, window, false); }

ErrorCode ShowInfoWindow(AppState* app) {
  app->infoWindowVisible = 1;
  if (CreateInfoWindow(app) != kStatusOk) {
    app->infoWindowVisible = 0;
    ReportError(kErrWindow, app);
    return kErrWindow;
  }
  WindowLink(app->infoWindow.get());
  if (ErrorCode r = RebuildTableWindow(app)) ReportError(r, app);
  WindowShow(app->tableWindow.get());
  WindowShow(app->infoWindow.get());
  if (!app->log.rows.empty()) {
    FillInfoWindow(app->infoWindow.get(), app->log, app->log.rows.front());
    WindowShow(app->infoWindow.get());
  }
  return kOk;
}

ErrorCode HideInfoWindow(AppState* app) {
  WindowDestroy(app->infoWindow.get());
  app->infoWindowVisible = 0;
  if (ErrorCode r = RebuildTableWindow(app)) ReportError(r, app);
  WindowShow(app->tableWindow.get());
  return kOk;
}
