// The step of rebuilding the table window that the loaders run after filling
// the lines.
#pragma once
#include "base/error_codes.h"

struct AppState;

// In the text form: builds the column header anew and marks the separators in
// every table line. The hex form needs nothing here.
ErrorCode TableLinesFinish(AppState* app, bool textForm);

// The window side (header, column widths, redraw) is the viewer's; it
// installs it here. Without one (batch mode, tests) only the lines are
// finished.
using TableWindowRebuildFn = ErrorCode (*)(AppState* app, bool textForm);
void SetTableWindowRebuild(TableWindowRebuildFn rebuild);

// TableLinesFinish, then the installed window rebuild.
ErrorCode RebuildTableWindow(AppState* app, bool textForm);
