// The interactive program's main screen: title bar, menu bar, the windows,
// and the command loop that dispatches the menu commands.
#pragma once
#include <string>
#include "app/app_state.h"

// How a run of the main loop ended.
enum class LoopEnd {
  Exit,        // the user chose Exit (or the run is to end as Exit does)
  Resolution,  // another resolution was chosen: re-create and reload
  Resize,      // the terminal changed its size: re-create, keep the lines
};

ErrorCode BuildMenus(AppState* app);
// Menus and both windows for the current screen size; draws nothing. 0, -6, -7.
ErrorCode CreateMainWindows(AppState* app);
// `host`: the remote BMC's, named beside the program's title (empty: the
// local BMC).
void DrawTitleBar(MenuBar* bar, Window* table, const std::u16string& host = {});
// The host of a remote BMC the main loop's title row names (empty: the
// local BMC).
void TitleBarSetHost(AppState* app, const std::u16string& host);
// Ctrl+L: every cell of the terminal drawn again from the menus and the
// windows (the status line is the caller's).
void RepaintMainScreen(AppState* app);
// Until Exit or a change of screen size; `reload` reads the view anew, else
// the lines in memory are shown again.
LoopEnd RunMainLoop(AppState* app, bool reload);
