/*
 * Finishes the table lines after a load and then hands over to a window step held in one file-wide
 * pointer; an error from the first part is returned before the window step runs.
 */
#include "sel/table_rebuild.h"

#include "app/app_state.h"
#include "sel/column_text.h"
#include "sel/sel_load.h"

namespace {
TableWindowRebuildFn g_windowRebuild = nullptr;
}  // namespace

ErrorCode TableLinesFinish(AppState* app, bool textForm) {
  if (!textForm) return kOk;
  const ErrorCode header = BuildColumnHeader(app);
  if (header != kOk) return header;
  // Without a table window only the column header is built.
  if (app->tableWindow)
    MarkColumnSeparators(app->tableWindow->lines, app->tableWindow->lineCount,
                         app->config->columnWidth);
  return kOk;
}

void SetTableWindowRebuild(TableWindowRebuildFn rebuild) { g_windowRebuild = rebuild; }

ErrorCode RebuildTableWindow(AppState* app, bool textForm) {
  const ErrorCode finished = TableLinesFinish(app, textForm);
  if (finished != kOk) return finished;
  return g_windowRebuild ? g_windowRebuild(app, textForm) : kOk;
}
