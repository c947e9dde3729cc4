// The info window below the table: the selected row in full.
#pragma once
#include "app/app_state.h"

// Replaces the window's lines by the details of the row; draws nothing.
ErrorCode FillInfoWindow(Window* info, const SelLog& log, const SelRow& row);
// Five blank lines, drawn.
void ResetInfoWindow(AppState* app);
