// The windows of the main screen and what keeps them in step with the SEL:
// the table and info windows, their key handlers, the reload and the menu
// states. The command loop (main_window) and the commands build on it.
#pragma once
#include <cstdint>
#include <string>

#include "app/app_state.h"

// True while the info window is on the screen: the user's choice, unless a
// file is shown.
bool InfoShown(const AppState* app);

// The table window in the rectangle of the current layout (header and
// columns in the text form), and the info window below it.
StatusWord CreateTableWindow(AppState* app, bool selectable);
StatusWord CreateInfoWindow(AppState* app);
// Re-creates the table window around the log's lines, in the log's form;
// draws nothing. 0, -5, -7.
ErrorCode RebuildTableWindow(AppState* app);
// Fills the info window from the first or the selected row and shows it
// (only while it is shown and the table has lines).
void FollowRow(AppState* app, bool selected);
// Creates, links and draws the info window and shrinks the table.
ErrorCode ShowInfoWindow(AppState* app);
// Removes the info window; the table takes the work area.
ErrorCode HideInfoWindow(AppState* app);

// Reads the SEL in the current presentation, shows it and reports the result.
void ReloadSel(AppState* app);
// Every menu item's enabled state and the texts of Info window and Text/Hex,
// from the state.
void UpdateMenuStates(AppState* app);

// The table and the info window's key loops, on the app's state (their
// MainScreenState). F9, Escape, a change of size and the end of input hand the
// keys back (FocusExit::Back), as F1, Alt+X and Ctrl+Q do, which are left in
// mainScreen.handedBack; Tab and F10 as the window's own keys do. The
// table's handler keeps the info window on the selected row. Ctrl+L calls
// mainScreen.repaint.
FocusExit TableKeyHandler(AppState& app, Window* window);
FocusExit InfoKeyHandler(AppState& app, Window* window);

// The viewer's keys beyond the menus: F1, Alt+X and Ctrl+Q, which the
// windows hand back to the command loop like the menu bar does.
bool IsViewerCommandKey(KeyCode key);
// The keys the menu bar hands back (MenuBar::handsBack): the command keys,
// the search keys and Ctrl+L.
bool MenuBarHandsBack(KeyCode key);
// "/" asks for a text (F7 too the first time), then the next line holding
// it is selected; "n" and F7 find the next, Shift+F7 the previous. No such
// line: a note on the status line.
void SearchTable(AppState* app, KeyCode key);
// Shows a note on the status line; the menu bar shows it again once it has
// the keys (ShowPendingNote).
void NoteOnStatusLine(AppState* app, const std::u16string& note);
void ShowPendingNote(AppState* app);
