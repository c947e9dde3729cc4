// The table window as a view of the SEL: the one place that knows both a
// SelLog and a Window.
#pragma once
#include "app/app_state.h"
#include "res/config.h"
#include "sel/sel_log.h"
#include "sel/table_line.h"

// The column widths and the hex line width of sel.ini.
TableLayout ConfiguredLayout(const AppConfig& config);

// Makes the window's lines anew from the log, one per row in the log's form
// (an empty log leaves no lines). 0 or -5.
ErrorCode ShowInTable(const SelLog& log, Window* table);
