#include "app/main_window.h"

#include "app/command_ids.h"
#include "app/info_window.h"
#include "app/main_screen.h"
#include "app/menu_commands.h"
#include "app/report.h"
#include "app/startup.h"
#include "app/table_view.h"
#include "app/watch_viewer.h"
#include "base/wide.h"
#include "platform/console.h"
#include "res/string_ids.h"
#include "res/string_table.h"
#include "sel/sel_file.h"
#include "ui/box.h"
#include "ui/colors.h"
#include "ui/menu_bar.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace {

// A key a window handed back: a command key for the loop, or 0.
uint32_t CommandOf(int32_t handedBack) {
  const KeyCode key = static_cast<KeyCode>(handedBack);
  return IsViewerCommandKey(key) ? key : 0;
}

// Tab or F10 on the menu bar: the table, then the info window, get the keys.
// Returns a command key they handed back (F1, Alt+X, Ctrl+Q), or 0.
uint32_t MoveFocus(AppState* app) {
  Window* table = app->tableWindow.get();
  Window* info = app->infoWindow.get();
  ScreenSetMirroring(false);
  StatusLineShow(Str(S::TableKeysHint));
  Screen()->activeWindow = table;
  WindowDrawFrame(table, true);
  if (!InfoShown(app)) {
    const int32_t r = table->keyHandler(table);
    Screen()->activeWindow = nullptr;
    WindowDrawFrame(table, false);
    return CommandOf(r);
  }
  if (const int32_t r = TableKeyHandler(table); r != kWindowKeyTab) return CommandOf(r);
  Screen()->activeWindow = info;
  WindowDrawFrame(table, false);
  WindowDrawFrame(info, true);
  if (const int32_t r = InfoKeyHandler(info); r != kWindowKeyTab) return CommandOf(r);
  Screen()->activeWindow = nullptr;
  WindowDrawFrame(info, false);
  return 0;
}

void DestroyWindows(AppState* app) {
  WindowDestroy(app->tableWindow.get());
  if (InfoShown(app)) {
    ResetInfoWindow(app);
    WindowDestroy(app->infoWindow.get());
  }
}

bool ChangeResolution(AppState* app, uint8_t high) {
  if (app->highResolution == high) return false;
  app->highResolution = high;
  DestroyWindows(app);
  return true;
}

// A change of the terminal's size: the dialogs have closed; a new text size
// (the whole terminal at high resolution, 24 or 25 rows at low) is a new
// layout, the same size keeps the screen as it is.
bool Resized(AppState* app) {
  if (!KeyTakeResize()) return false;
  int32_t size[2] = {0, 0};
  ScreenGetTextSize(size);
  const ScreenBuffer* screen = Screen();
  if (screen && screen->columns == size[0] && screen->rows == size[1]) return false;
  DestroyWindows(app);
  return true;
}

LoopEnd Leave() {
  ScreenSetColor(Colors::kScreen);
  ScreenShowCursor(true);
  return LoopEnd::Exit;
}

}  // namespace

ErrorCode BuildMenus(AppState* app) {
  MenuBar* bar = app->menuBar.get();
  if (bar->itemCount > 0) MenuBarDestroy(bar);
  *bar = MenuBar{};
  const MenuItemSpec barItems[] = {
      {Str(S::MenuFile), CmdFileMenu, Str(S::MenuBarKeysHint), 1},
      {Str(S::MenuSel), CmdSelMenu, Str(S::MenuBarKeysHint), 1},
      {Str(S::MenuView), CmdViewMenu, Str(S::MenuBarKeysHint), 1},
      {Str(S::MenuHelp), CmdHelpMenu, Str(S::MenuBarKeysHint), 1},
  };
  const MenuItemSpec file[] = {
      {Str(S::MenuOpen), CmdOpenFile, Str(S::MenuOpenHint), 1},
      {Str(S::MenuSaveAs), CmdSaveFile, Str(S::MenuSaveAsHint), 1},
      {nullptr, CmdSeparator, nullptr, 0},
      {Str(S::MenuExit), CmdExit, Str(S::MenuExitKeysHint), 1},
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
      {Str(S::MenuHelpTopics), CmdHelp, Str(S::MenuHelpKeysHint), 1},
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
  bar->handsBack = MenuBarHandsBack;
  return kOk;
}

ErrorCode CreateMainWindows(AppState* app) {
  if (ErrorCode r = BuildMenus(app)) return r;
  WindowClearLines(app->tableWindow.get());
  if (CreateTableWindow(app, false) != kStatusOk) return kErrWindow;
  if (InfoShown(app)) {
    if (CreateInfoWindow(app) != kStatusOk) return kErrWindow;
    WindowLink(app->infoWindow.get());
  }
  WindowLink(app->tableWindow.get());
  return kOk;
}

namespace {
std::u16string g_titleHost;
}

void TitleBarSetHost(const std::u16string& host) { g_titleHost = host; }

void DrawTitleBar(MenuBar* bar, Window* table) {
  int32_t size[2] = {80, 25};
  ScreenGetTextSize(size);
  const int32_t columns = size[0];
  ScreenShowCursor(false);
  ScreenSetColor(Colors::kWorkArea);
  DrawHLine(0, 0, LinePattern(201, 205, 187), static_cast<uint32_t>(columns), Colors::kTitleBar);
  std::u16string title = kProgramIdentification;
  if (!g_titleHost.empty()) {
    char16_t text[kTextUnits];
    WideFormat(text, kTextUnits, Str(S::TitleWithHost), kProgramIdentification, g_titleHost);
    title = text;
    // Cut to the row, one space and a corner on each side kept.
    if (static_cast<int32_t>(title.size()) > columns - 4) title.resize(columns > 4 ? columns - 4 : 0);
  }
  const int32_t length = static_cast<int32_t>(title.size());
  ScreenPrintfAt((columns - length) / 2 - 1, 0, u" %s ", title);
  MenuBarDraw(bar);
  WindowShow(table);
}

void RepaintMainScreen(AppState* app) {
  TextConsole().Repaint();
  ScreenBuffer* screen = Screen();
  const bool mirroring = screen ? screen->mirroring : true;
  ScreenSetMirroring(true);
  ScreenClear(Colors::kWorkArea);
  DrawTitleBar(app->menuBar.get(), app->tableWindow.get());
  if (InfoShown(app)) WindowShow(app->infoWindow.get());
  if (screen && screen->activeWindow) WindowDrawFrame(screen->activeWindow, true);
  ScreenSetMirroring(mirroring);
}

LoopEnd RunMainLoop(AppState* app, bool reload) {
  AttachMainScreen(app);
  SetMainScreenRepaint(RepaintMainScreen);
  MenuBar* bar = app->menuBar.get();
  DrawTitleBar(bar, app->tableWindow.get());
  if (InfoShown(app)) WindowShow(app->infoWindow.get());
  if (reload && app->fileLoaded) {
    // The file on the screen is read again; its result is not reported (the
    // lines read before stay when it fails).
    ReadSelFile(app->shownFile.c_str(), ConfiguredLayout(app->config), &app->log, LoadProgress());
    if (ErrorCode r = RebuildTableWindow(app)) ReportError(r, app);
    UpdateMenuStates(app);
  } else if (reload) {
    ReloadSel(app);
  } else {
    if (ErrorCode r = RebuildTableWindow(app)) ReportError(r, app);
    UpdateMenuStates(app);
  }
  WindowShow(app->tableWindow.get());
  FollowRow(app, false);
  UpdateMenuStates(app);
  if (KeyInputEnded()) return Leave();
  if (Resized(app)) return LoopEnd::Resize;

  for (;;) {
    MenuBarHighlight(bar, true);
    ShowPendingNote();
    LiveSelAttach(app);  // the SEL is polled while the bar or the table waits for keys
    uint32_t command = MenuBarRun(bar);
    MenuBarHighlight(bar, false);
    if (KeyInputEnded()) {  // the keyboard is gone: end as Exit does
      LiveSelAttach(nullptr);
      return Leave();
    }
    // The windows get the keys; a command key they hand back is acted on here.
    if (command == kWindowKeyTab || command == kWindowKeyF10) command = MoveFocus(app);
    LiveSelAttach(nullptr);
    if (KeyInputEnded()) return Leave();
    switch (command) {
      case CmdOpenFile: OpenFileCommand(app); break;
      case CmdSaveFile: SaveFileCommand(app); break;
      case CmdExit:
      case Key::kAltX:
      case Key::kCtrlQ: return Leave();
      case Key::kF1: HelpCommand(app); break;
      case Key::kCtrlL: RepaintMainScreen(app); break;
      case Key::Char('/'):
      case Key::Char('n'):
      case Key::Function(7):
      case Key::kShiftF7: SearchTable(app, command); break;
      case CmdReloadSel: {
        // Reloading ends the file view; the info window comes back when the
        // user had it shown.
        const bool fileShown = app->fileLoaded != 0;
        app->fileLoaded = 0;
        app->shownFile.clear();
        if (fileShown && InfoShown(app)) {
          app->log.form = app->textMode ? TableForm::Text : TableForm::Hex;
          // Drawn blank at once, so that no line of the file stays behind
          // the box that reports the load.
          if (CreateInfoWindow(app) == kStatusOk) {
            WindowLink(app->infoWindow.get());
            ResetInfoWindow(app);
          }
        }
        ReloadSel(app);
        if (fileShown && InfoShown(app)) WindowShow(app->infoWindow.get());
        FollowRow(app, false);
        break;
      }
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
          WindowShow(app->infoWindow.get());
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
      default: break;
    }
    if (KeyInputEnded()) return Leave();
    if (Resized(app)) return LoopEnd::Resize;
    UpdateMenuStates(app);
  }
}
