#include "app/main_window.h"

#include "app/command_ids.h"
#include "app/startup.h"
#include "app/info_window.h"
#include "app/menu_commands.h"
#include "app/report.h"
#include "app/table_view.h"
#include "base/wide.h"
#include "platform/port_io.h"
#include "res/string_ids.h"
#include "res/string_table.h"
#include "sel/sel_load.h"
#include "ui/box.h"
#include "ui/colors.h"
#include "ui/menu_bar.h"
#include "ui/progress.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace {

constexpr uint32_t kFreeSpaceLow = 16;

// The key handlers have no context of their own.
AppState* g_app = nullptr;

struct ScreenSize {
  int32_t columns, rows;
};

ScreenSize Size() {
  int32_t size[2] = {80, 25};
  ScreenGetTextSize(size);
  return {size[0], size[1]};
}

bool TextForm(const AppState* app) { return app->log.form == TableForm::Text; }

// The bottom row of the table's frame.
int32_t TableBottom(const AppState* app, ScreenSize s) {
  if (!InfoShown(app)) return s.rows - 2;
  return TextForm(app) ? s.rows - 10 : s.rows - 6;
}

StatusWord CreateTable(AppState* app, bool selectable) {
  const ScreenSize s = Size();
  Window* table = app->tableWindow;
  const bool text = TextForm(app);
  StatusWord r = WindowCreate(table, 0, 2, static_cast<uint32_t>(s.columns - 1),
                              static_cast<uint32_t>(TableBottom(app, s)), selectable,
                              text ? app->columnHeader.c_str() : nullptr, Colors::kWindowFrame,
                              Colors::kWindowActiveFrame, Colors::kWindowScrollBar, TableKeyHandler);
  if (r != kStatusOk) return r;
  if (text) {
    uint32_t widths[kColumnCount];
    for (int c = 0; c < kColumnCount; ++c) widths[c] = static_cast<uint32_t>(app->log.layout.widths[c]);
    r = WindowSetColumns(table, kColumnCount, widths);
  }
  return r;
}

StatusWord CreateInfo(AppState* app) {
  const ScreenSize s = Size();
  return WindowCreate(app->infoWindow, 0, static_cast<uint32_t>(TableBottom(app, s) + 1),
                      static_cast<uint32_t>(s.columns - 1), static_cast<uint32_t>(s.rows - 2), false,
                      nullptr, Colors::kWindowFrame, Colors::kWindowActiveFrame, Colors::kWindowScrollBar,
                      InfoKeyHandler);
}

// F9, Escape (many terminals keep F10 for themselves) and a change of the
// screen's size hand the keys back to the menu bar.
bool IsCancelKey(KeyCode key) {
  return KeyChar(key) == 0 &&
         (KeyScan(key) == kScanF9 || KeyScan(key) == kScanEscape || key == kKeyResize);
}

// The row of the log under the table's highlight, or null.
const SelRow* SelectedRow(const AppState* app) {
  const Window* table = app->tableWindow;
  if (app->log.rows.empty() || table->selectedRow < 0) return nullptr;
  const size_t index = table->topLine + static_cast<uint32_t>(table->selectedRow);
  return index < app->log.rows.size() ? &app->log.rows[index] : nullptr;
}

// Tab or F10 on the menu bar: the table, then the info window, get the keys.
void MoveFocus(AppState* app) {
  Window* table = app->tableWindow;
  Window* info = app->infoWindow;
  ScreenSetMirroring(false);
  StatusLineShow(Str(S::WindowHint));
  Screen()->activeWindow = table;
  WindowDrawFrame(table, true);
  if (!InfoShown(app)) {
    table->keyHandler(table);
    Screen()->activeWindow = nullptr;
    WindowDrawFrame(table, false);
    return;
  }
  if (TableKeyHandler(table) != kWindowKeyTab) return;
  Screen()->activeWindow = info;
  WindowDrawFrame(table, false);
  WindowDrawFrame(info, true);
  if (InfoKeyHandler(info) != kWindowKeyTab) return;
  Screen()->activeWindow = nullptr;
  WindowDrawFrame(info, false);
}

// Fills the info window from the first or the selected row and shows it.
void FollowRow(AppState* app, bool selected) {
  if (!InfoShown(app) || app->log.rows.empty()) return;
  const SelRow* row = selected ? SelectedRow(app) : &app->log.rows.front();
  if (!row) return;
  FillInfoWindow(app->infoWindow, app->log, *row);
  WindowShow(app->infoWindow);
}

void DestroyWindows(AppState* app) {
  WindowDestroy(app->tableWindow);
  if (InfoShown(app)) {
    ResetInfoWindow(app);
    WindowDestroy(app->infoWindow);
  }
}

bool ChangeResolution(AppState* app, uint8_t high) {
  if (app->highResolution == high) return false;
  app->highResolution = high;
  DestroyWindows(app);
  return true;
}

// The whole terminal is the screen at high resolution: a new size is a new
// layout. The low-resolution screen keeps its 80 x 25.
bool Resized(AppState* app) {
  if (!KeyTakeResize() || !app->highResolution) return false;
  DestroyWindows(app);
  return true;
}

// The ports' refusal as said on standard error, for the first reload's box.
std::u16string RefusalText() {
  std::string line = PortAccessRefusal();
  const std::string prefix = "kestrix: ";
  if (line.compare(0, prefix.size(), prefix) == 0) line.erase(0, prefix.size());
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  // Lines of a box that fits the 80-column screen.
  constexpr size_t kWidth = 60;
  std::u16string text;
  size_t column = 0;
  std::u16string wide = WideFromNarrow(line.c_str());
  if (!wide.empty() && wide[0] >= u'a' && wide[0] <= u'z') wide[0] = static_cast<char16_t>(wide[0] - u'a' + u'A');
  size_t start = 0;
  while (start < wide.size()) {
    size_t end = wide.find(u' ', start);
    if (end == std::u16string::npos) end = wide.size();
    const std::u16string word = wide.substr(start, end - start);
    if (column > 0 && column + 1 + word.size() > kWidth) {
      text += u'\n';
      column = 0;
    } else if (column > 0) {
      text += u' ';
      ++column;
    }
    text += word;
    column += word.size();
    start = end + 1;
  }
  return text;
}

LoopEnd Leave() {
  ScreenSetColor(Colors::kScreen);
  ScreenShowCursor(true);
  return LoopEnd::Exit;
}

}  // namespace

bool InfoShown(const AppState* app) { return app->infoWindowVisible && !app->fileLoaded; }

ErrorCode BuildMenus(AppState* app) {
  MenuBar* bar = app->menuBar;
  if (bar->itemCount > 0) MenuBarDestroy(bar);
  *bar = MenuBar{};
  const MenuItemSpec barItems[] = {
      {Str(S::MenuFile), CmdFileMenu, Str(S::MenuBarHint), 1},
      {Str(S::MenuSel), CmdSelMenu, Str(S::MenuBarHint), 1},
      {Str(S::MenuView), CmdViewMenu, Str(S::MenuBarHint), 1},
      {Str(S::MenuHelp), CmdHelpMenu, Str(S::MenuBarHint), 1},
  };
  const MenuItemSpec file[] = {
      {Str(S::MenuOpen), CmdOpenFile, Str(S::MenuOpenHint), 1},
      {Str(S::MenuSaveAs), CmdSaveFile, Str(S::MenuSaveAsHint), 1},
      {nullptr, CmdSeparator, nullptr, 0},
      {Str(S::MenuExit), CmdExit, Str(S::MenuExitHint), 1},
  };
  const MenuItemSpec sel[] = {
      {Str(S::MenuReloadSel), CmdReloadSel, Str(S::MenuReloadSelHint), 1},
      {Str(S::MenuSelInfo), CmdSelInfo, Str(S::MenuSelInfoHint), 1},
      {Str(S::MenuClearSel), CmdClearSel, Str(S::MenuClearSelHint), 1},
      {nullptr, CmdSeparator, nullptr, 0},
      {Str(S::MenuSortBy), CmdSortMenu, Str(S::MenuSortByHint), 1},
  };
  const MenuItemSpec view[] = {
      {Str(S::MenuHideInfoWindow), CmdInfoWindow, Str(S::MenuInfoWindowHint), 1},
      {Str(S::MenuHexView), CmdTextHex, Str(S::MenuHexViewHint), 1},
      {Str(S::MenuResolution), CmdResolutionMenu, Str(S::MenuResolutionHint), 1},
  };
  const MenuItemSpec help[] = {
      {Str(S::MenuHelpTopics), CmdHelp, Str(S::MenuHelpTopicsHint), 1},
      {Str(S::MenuAbout), CmdAbout, Str(S::MenuAboutHint), 1},
  };
  const MenuItemSpec sort[] = {
      {Str(S::MenuSortNumber), CmdSortByNumber, Str(S::MenuSortNumberHint), 1},
      {Str(S::MenuSortTimeStamp), CmdSortByTime, Str(S::MenuSortTimeStampHint), 1},
      {Str(S::MenuSortSensor), CmdSortBySensor, Str(S::MenuSortSensorHint), 1},
      {Str(S::MenuSortEvent), CmdSortByDescription, Str(S::MenuSortEventHint), 1},
      {Str(S::MenuSortGenerator), CmdSortByGenerator, Str(S::MenuSortGeneratorHint), 1},
  };
  const MenuItemSpec resolution[] = {
      {Str(S::MenuResolutionLow), CmdLowResolution, Str(S::MenuResolutionHint), 1},
      {Str(S::MenuResolutionHigh), CmdHighResolution, Str(S::MenuResolutionHint), 1},
  };
  if (MenuBarCreate(bar, barItems, 4, 0, 1, Colors::kMenuBar, Colors::kMenuBarSelected, 0, Colors::kMenuBar) !=
      kStatusOk)
    return kErrMenu;
  const struct {
    uint32_t id;
    const MenuItemSpec* specs;
    uint16_t count;
  } menus[] = {
      {CmdFileMenu, file, 4},   {CmdSelMenu, sel, 5},       {CmdViewMenu, view, 3},
      {CmdHelpMenu, help, 2},   {CmdSortMenu, sort, 5},     {CmdResolutionMenu, resolution, 2},
  };
  for (const auto& m : menus)
    if (MenuBarAttachMenu(bar, m.id, m.specs, nullptr, m.count, Colors::kMenu, Colors::kMenuSelected,
                          FrameSingle, Colors::kMenuFrame, true) != kStatusOk)
      return kErrMenu;
  return kOk;
}

ErrorCode CreateMainWindows(AppState* app) {
  if (ErrorCode r = BuildMenus(app)) return r;
  LinesFree(app->tableWindow);
  if (CreateTable(app, false) != kStatusOk) return kErrWindow;
  if (InfoShown(app)) {
    if (CreateInfo(app) != kStatusOk) return kErrWindow;
    WindowLink(app->infoWindow);
  }
  WindowLink(app->tableWindow);
  return kOk;
}

ErrorCode RebuildTableWindow(AppState* app) {
  Window* table = app->tableWindow;
  WindowDestroy(table);
  if (ErrorCode r = ShowInTable(app->log, table)) return r;
  if (TextForm(app)) app->columnHeader = BuildColumnHeader(app->log.layout);
  if (CreateTable(app, table->lineCount > 0) != kStatusOk) return kErrWindow;
  WindowLink(table);
  return kOk;
}

void DrawTitleBar(MenuBar* bar, Window* table) {
  const ScreenSize s = Size();
  ScreenShowCursor(false);
  ScreenSetColor(Colors::kWorkArea);
  DrawHLine(0, 0, LinePattern(201, 205, 187), static_cast<uint32_t>(s.columns), Colors::kTitleBar);
  const int32_t length = static_cast<int32_t>(WideLength(kProgramIdentification));
  ScreenPrintfAt((s.columns - length) / 2 - 1, 0, u" %s ", kProgramIdentification);
  MenuBarDraw(bar);
  WindowShow(table);
}

void ReloadSel(AppState* app) {
  const char16_t* line = Str(S::ReadingSel);
  ProgressBox(nullptr, &line, 1, kAlignCentre, kProgressDraw, 0);
  const LoadProgress progress = [](int64_t done, int64_t total) {
    ProgressUpdate(static_cast<uint32_t>(done * 100 / total));
  };
  BmcSelSource source(app->bmc);
  const TableLayout layout = ConfiguredLayout(*app->config);
  ErrorCode r;
  if (app->textMode) {
    Decoder decoder;
    r = LoadSelText(source, decoder, layout, &app->log, progress);
  } else {
    r = LoadSelHex(source, layout, &app->log, progress);
  }
  if (r != kOk && r != kInfoSelEmpty && r != kInfoSkippedRevision && r != kInfoSkippedType &&
      r != kInfoSkippedBoth && r != kErrOutOfMemory)
    r = kErrSelRead;
  app->loadResult = r;
  if (ErrorCode rebuilt = RebuildTableWindow(app)) ReportError(rebuilt, app);
  WindowShow(app->tableWindow);
  UpdateMenuStates(app);
  const bool first = !app->reloaded;
  app->reloaded = true;
  if (r < 0 && first && !PortAccessRefusal().empty())
    ReportErrorInBox(r, ErrorMessageText(r, app) + u"\n" + RefusalText(), app);
  else if (r != kOk)
    ReportError(r, app);
  else if (app->log.info.freeSpace < kFreeSpaceLow)
    ReportError(kInfoSelAlmostFull, app);
}

void UpdateMenuStates(AppState* app) {
  MenuBar* bar = app->menuBar;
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

int32_t TableKeyHandler(Window* window) {
  for (;;) {
    const KeyCode key = KeyRead();
    if (IsCancelKey(key)) return kScanF9;
    const int32_t r = WindowHandleKey(window, key);
    if (r != 0) return r;
    if (g_app) FollowRow(g_app, true);
  }
}

int32_t InfoKeyHandler(Window* window) {
  for (;;) {
    const KeyCode key = KeyRead();
    if (IsCancelKey(key)) return kScanF9;
    if (const int32_t r = WindowHandleKey(window, key)) return r;
  }
}

LoopEnd RunMainLoop(AppState* app, bool reload) {
  g_app = app;
  MenuBar* bar = app->menuBar;
  DrawTitleBar(bar, app->tableWindow);
  if (InfoShown(app)) WindowShow(app->infoWindow);
  if (reload) {
    ReloadSel(app);
  } else {
    if (ErrorCode r = RebuildTableWindow(app)) ReportError(r, app);
    UpdateMenuStates(app);
  }
  WindowShow(app->tableWindow);
  FollowRow(app, false);
  UpdateMenuStates(app);
  if (KeyInputEnded()) return Leave();
  if (Resized(app)) return LoopEnd::Resize;

  for (;;) {
    MenuBarHighlight(bar, true);
    const uint32_t command = MenuBarRun(bar);
    MenuBarHighlight(bar, false);
    if (KeyInputEnded()) return Leave();  // the keyboard is gone: end as Exit does
    switch (command) {
      case CmdOpenFile: OpenFileCommand(app); break;
      case CmdSaveFile: SaveFileCommand(app); break;
      case CmdExit: return Leave();
      case CmdReloadSel:
        app->fileLoaded = 0;
        ReloadSel(app);
        FollowRow(app, false);
        break;
      case CmdSelInfo: SelInfoCommand(app); break;
      case CmdClearSel:
        if (ClearSelCommand(app) && InfoShown(app)) ResetInfoWindow(app);
        break;
      case CmdSortByNumber:
      case CmdSortByTime:
      case CmdSortBySensor:
      case CmdSortByDescription:
      case CmdSortByGenerator:
        SortCommand(command, app);
        if (InfoShown(app)) {
          FollowRow(app, true);
          WindowShow(app->infoWindow);
        }
        break;
      case CmdInfoWindow:
        if (InfoShown(app))
          HideInfoWindow(app);
        else
          ShowInfoWindow(app);
        break;
      case CmdTextHex:
        if (ToggleTextHex(app) && InfoShown(app)) {
          HideInfoWindow(app);
          ShowInfoWindow(app);
          FollowRow(app, false);
        }
        break;
      case CmdLowResolution:
        if (ChangeResolution(app, 0)) return LoopEnd::Resolution;
        break;
      case CmdHighResolution:
        if (ChangeResolution(app, 1)) return LoopEnd::Resolution;
        break;
      case CmdHelp: HelpCommand(app); break;
      case CmdAbout: AboutCommand(app); break;
      case kWindowKeyTab:
      case kWindowKeyF10: MoveFocus(app); break;
      default: break;
    }
    if (KeyInputEnded()) return Leave();
    if (Resized(app)) return LoopEnd::Resize;
    UpdateMenuStates(app);
  }
}
