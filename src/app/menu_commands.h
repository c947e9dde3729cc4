// The menu commands the main loop dispatches beyond reload and the view
// switches. Each reports its own failures.
#pragma once
#include <cstdint>

#include "app/app_state.h"

void OpenFileCommand(AppState* app);
void SaveFileCommand(AppState* app);
// True when the SEL was cleared.
bool ClearSelCommand(AppState* app);
void SelInfoCommand(AppState* app);
// True when the presentation was switched and reloaded.
bool ToggleTextHex(AppState* app);
void HelpCommand(AppState* app);
void AboutCommand(AppState* app);
void SortCommand(uint32_t id, AppState* app);
// Orders the log's rows by the column of the sort id; 0 (an unknown id
// leaves the order as it is).
ErrorCode SortTable(uint32_t id, AppState* app);
