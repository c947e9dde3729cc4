#include "app/main_window.h"

#include <new>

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
#include "ui/glyph.h"
#include "ui/menu_bar.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace {

// Tab or F10 on the menu bar: the table, then the info window, get the keys.
// Returns a command key they handed back (F1, Alt+X, Ctrl+Q), or none.
KeyCode MoveFocus(AppState* app) {
  Window* table = app->tableWindow.get();
  Window* info = app->infoWindow.get();
  ScreenSetMirroring(false);
  StatusLineShow(Str(S::TableKeysHint));
  Screen()->activeWindow = table;
  WindowDrawFrame(table, true);
  if (!InfoShown(app)) {
    table->keyHandler(table);
    Screen()->activeWindow = nullptr;
    WindowDrawFrame(table, false);
    return app->mainScreen.handedBack;
  }
  if (TableKeyHandler(*app, table) != FocusExit::Tab) return app->mainScreen.handedBack;
  Screen()->activeWindow = info;
  WindowDrawFrame(table, false);
  WindowDrawFrame(info, true);
  if (InfoKeyHandler(*app, info) != FocusExit::Tab) return app->mainScreen.handedBack;
  Screen()->activeWindow = nullptr;
  WindowDrawFrame(info, false);
  return Key::kUnknown;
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
  if (!Keyboard().TakeResize()) return false;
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

void TitleBarSetHost(AppState* app, const std::u16string& host) { app->mainScreen.titleHost = host; }

void DrawTitleBar(MenuBar* bar, Window* table, const std::u16string& host) {
  const int32_t columns = ScreenTextSize().columns;
  ScreenShowCursor(false);
  ScreenSetColor(Colors::kWorkArea);
  DrawHLine(0, 0, LinePattern(Glyph::kDoubleTopLeft, Glyph::kDoubleHorizontal, Glyph::kDoubleTopRight), static_cast<uint32_t>(columns), Colors::kTitleBar);
  std::u16string title = kProgramIdentification;
  if (!host.empty()) {
    char16_t text[kTextUnits];
    WideFormat(text, kTextUnits, Str(S::TitleWithHost), kProgramIdentification, host);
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
  DrawTitleBar(app->menuBar.get(), app->tableWindow.get(), app->mainScreen.titleHost);
  if (InfoShown(app)) WindowShow(app->infoWindow.get());
  if (screen && screen->activeWindow) WindowDrawFrame(screen->activeWindow, true);
  ScreenSetMirroring(mirroring);
}

namespace {

// Where a command leaves the main loop.
enum class After : uint8_t { Stay, Exit, Resolution };

using Action = After (*)(AppState* app, const MenuChoice& choice);

// A menu command or a key the bar or a window handed back, and what it does.
struct Binding {
  MenuChoice choice;
  Action action;
};

After Exit(AppState*, const MenuChoice&) { return After::Exit; }

After Help(AppState* app, const MenuChoice&) {
  HelpCommand(app);
  return After::Stay;
}

After Repaint(AppState* app, const MenuChoice&) {
  RepaintMainScreen(app);
  return After::Stay;
}

After Search(AppState* app, const MenuChoice& choice) {
  SearchTable(app, choice.key);
  return After::Stay;
}

After OpenFile(AppState* app, const MenuChoice&) {
  OpenFileCommand(app);
  return After::Stay;
}

After SaveFile(AppState* app, const MenuChoice&) {
  SaveFileCommand(app);
  return After::Stay;
}

After Reload(AppState* app, const MenuChoice&) {
  // Reloading ends the file view; the info window comes back when the user
  // had it shown.
  const bool fileShown = app->fileLoaded != 0;
  app->fileLoaded = 0;
  app->shownFile.clear();
  if (fileShown && InfoShown(app)) {
    app->log.form = app->textMode ? TableForm::Text : TableForm::Hex;
    // Drawn blank at once, so that no line of the file stays behind the box
    // that reports the load.
    if (CreateInfoWindow(app) == kStatusOk) {
      WindowLink(app->infoWindow.get());
      ResetInfoWindow(app);
    }
  }
  ReloadSel(app);
  if (fileShown && InfoShown(app)) WindowShow(app->infoWindow.get());
  FollowRow(app, false);
  return After::Stay;
}

After SelInfo(AppState* app, const MenuChoice&) {
  SelInfoCommand(app);
  return After::Stay;
}

After ClearSel(AppState* app, const MenuChoice&) {
  if (ClearSelCommand(app) && InfoShown(app)) ResetInfoWindow(app);
  return After::Stay;
}

After Sort(AppState* app, const MenuChoice& choice) {
  SortCommand(choice.command, app);
  if (InfoShown(app)) {
    FollowRow(app, true);
    WindowShow(app->infoWindow.get());
  }
  return After::Stay;
}

After InfoWindow(AppState* app, const MenuChoice&) {
  if (InfoShown(app))
    HideInfoWindow(app);
  else
    ShowInfoWindow(app);
  return After::Stay;
}

After TextHex(AppState* app, const MenuChoice&) {
  if (ToggleTextHex(app) && InfoShown(app)) {
    HideInfoWindow(app);
    ShowInfoWindow(app);
    FollowRow(app, false);
  }
  return After::Stay;
}

After LowResolution(AppState* app, const MenuChoice&) {
  return ChangeResolution(app, 0) ? After::Resolution : After::Stay;
}

After HighResolution(AppState* app, const MenuChoice&) {
  return ChangeResolution(app, 1) ? After::Resolution : After::Stay;
}

After About(AppState* app, const MenuChoice&) {
  AboutCommand(app);
  return After::Stay;
}

constexpr Binding kBindings[] = {
    {MenuChoice::Command(CmdOpenFile), OpenFile},
    {MenuChoice::Command(CmdSaveFile), SaveFile},
    {MenuChoice::Command(CmdExit), Exit},
    {MenuChoice::Pressed(Key::kAltX), Exit},
    {MenuChoice::Pressed(Key::kCtrlQ), Exit},
    {MenuChoice::Pressed(Key::kF1), Help},
    {MenuChoice::Pressed(Key::kCtrlL), Repaint},
    {MenuChoice::Pressed(Key::Char('/')), Search},
    {MenuChoice::Pressed(Key::Char('n')), Search},
    {MenuChoice::Pressed(Key::Function(7)), Search},
    {MenuChoice::Pressed(Key::kShiftF7), Search},
    {MenuChoice::Command(CmdReloadSel), Reload},
    {MenuChoice::Command(CmdSelInfo), SelInfo},
    {MenuChoice::Command(CmdClearSel), ClearSel},
    {MenuChoice::Command(CmdSortByNumber), Sort},
    {MenuChoice::Command(CmdSortByTime), Sort},
    {MenuChoice::Command(CmdSortBySensor), Sort},
    {MenuChoice::Command(CmdSortByDescription), Sort},
    {MenuChoice::Command(CmdSortByGenerator), Sort},
    {MenuChoice::Command(CmdInfoWindow), InfoWindow},
    {MenuChoice::Command(CmdTextHex), TextHex},
    {MenuChoice::Command(CmdLowResolution), LowResolution},
    {MenuChoice::Command(CmdHighResolution), HighResolution},
    {MenuChoice::Command(CmdHelp), Help},
    {MenuChoice::Command(CmdAbout), About},
};

// Runs what the choice stands for (nothing for a choice without a binding).
// A command that runs out of memory is reported as such, and the loop goes
// on with what is on the screen.
After Dispatch(AppState* app, const MenuChoice& choice) {
  for (const Binding& binding : kBindings) {
    if (!(binding.choice == choice)) continue;
    try {
      return binding.action(app, choice);
    } catch (const std::bad_alloc&) {
      ReportError(kErrOutOfMemory, app);
      return After::Stay;
    }
  }
  return After::Stay;
}

// Tab and F10 on the menu bar hand the keys to the windows.
bool GivesFocus(const MenuChoice& choice) {
  return choice.kind == MenuChoice::Kind::Key && (choice.key == Key::kTab || choice.key == Key::kF10);
}

// Shows the view at the start of a run of the loop: read anew, or the lines
// in memory.
void ShowView(AppState* app, bool reload) {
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
}

// The menu bar, and the windows when it hands them the keys: what the user
// chose there.
MenuChoice ReadChoice(AppState* app) {
  MenuBar* bar = app->menuBar.get();
  MenuBarHighlight(bar, true);
  ShowPendingNote(app);
  LiveSelAttach(app);  // the SEL is polled while the bar or the table waits for keys
  MenuChoice choice = MenuBarRun(bar);
  MenuBarHighlight(bar, false);
  if (!Keyboard().InputEnded() && GivesFocus(choice)) {
    // The windows get the keys; a command key they hand back is acted on.
    const KeyCode handed = MoveFocus(app);
    choice = handed != Key::kUnknown ? MenuChoice::Pressed(handed) : MenuChoice::Closed();
  }
  LiveSelAttach(nullptr);
  return choice;
}

}  // namespace

LoopEnd RunMainLoop(AppState* app, bool reload) {
  app->mainScreen.repaint = [app] { RepaintMainScreen(app); };
  DrawTitleBar(app->menuBar.get(), app->tableWindow.get(), app->mainScreen.titleHost);
  if (InfoShown(app)) WindowShow(app->infoWindow.get());
  ShowView(app, reload);
  if (Keyboard().InputEnded()) return Leave();
  if (Resized(app)) return LoopEnd::Resize;
  for (;;) {
    const MenuChoice choice = ReadChoice(app);
    if (Keyboard().InputEnded()) return Leave();  // the keyboard is gone: end as Exit does
    switch (Dispatch(app, choice)) {
      case After::Exit:
        return Leave();
      case After::Resolution:
        return LoopEnd::Resolution;
      case After::Stay:
        break;
    }
    if (Keyboard().InputEnded()) return Leave();
    if (Resized(app)) return LoopEnd::Resize;
    UpdateMenuStates(app);
  }
}
