// The interactive program's main screen: title bar, menu bar, the table and
// info windows, and the command loop that dispatches the menu commands.
#pragma once
#include <cstdint>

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
// Re-creates the table window around the log's lines, in the log's form
// (header and columns in the text form); draws nothing. 0, -5, -7.
ErrorCode RebuildTableWindow(AppState* app);
void DrawTitleBar(MenuBar* bar, Window* table);
// Until Exit or a change of screen size; `reload` reads the view anew, else
// the lines in memory are shown again.
LoopEnd RunMainLoop(AppState* app, bool reload);
// Reads the SEL in the current presentation, shows it and reports the result.
void ReloadSel(AppState* app);

int32_t TableKeyHandler(Window* window);
int32_t InfoKeyHandler(Window* window);

// Every menu item's enabled state and the texts of Info window and Text/Hex,
// from the state.
void UpdateMenuStates(AppState* app);

// True while the info window is on the screen: the user's choice, unless a
// file is shown.
bool InfoShown(const AppState* app);
