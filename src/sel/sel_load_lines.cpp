/*
 * Reads the SEL information, lets the form prepare itself, allocates a line per announced entry
 * and walks the record chain while the form fills the lines. An empty SEL or a failed read still
 * reaches the truncation and the rebuild of the window. A missing window or a failed prepare
 * returns before the table is touched.
 */
#include "sel/sel_load_lines.h"

#include "app/app_state.h"
#include "ipmi/sel_commands.h"
#include "sel/table_rebuild.h"
#include "ui/progress.h"

namespace {
constexpr uint16_t kEndOfChain = 0xFFFF;
// A chain of 16-bit ids longer than this runs in a circle.
constexpr int32_t kMaxEntryReads = 0x10000;
}  // namespace

void SelProgress(const AppState* app, int64_t done, int64_t total) {
  if (total <= 0 || (app->options && app->options->batch)) return;
  ProgressUpdate(static_cast<uint32_t>(done * 100 / total));
}

namespace {

// *made is both the count and the index of the next line, so a record that makes no line leaves
// its slot to the next record.
ErrorCode Walk(AppState* app, Bmc& bmc, int32_t lines, const SelLoadForm& form, int32_t* made) {
  uint16_t recordId = 0;
  uint16_t nextId = 0;
  for (int32_t reads = 0; recordId != kEndOfChain && *made < lines && reads < kMaxEntryReads;
       ++reads) {
    SelProgress(app, *made + 1, lines);
    SelRecord record;
    if (ErrorCode r = SelErrorCode(SelReadEntry(bmc, recordId, &nextId, &record))) return r;
    recordId = nextId;
    if (form.make(record.bytes, *made, app->tableWindow->lines[*made])) ++*made;
  }
  return kOk;
}

}  // namespace

ErrorCode SelLoadLines(AppState* app, const SelLoadForm& form) {
  Window* window = app->tableWindow;
  if (!window) return kErrWindow;
  int32_t made = 0;
  Bmc none;  // a state without a BMC reads as one without an interface
  Bmc& bmc = app->bmc ? *app->bmc : none;
  ErrorCode result = SelErrorCode(SelReadInfo(bmc, app->selInfo));
  const int32_t n = app->selInfo->entryCount;
  if (result == kOk && n == 0) result = kInfoSelEmpty;
  if (result == kOk) {
    if (ErrorCode r = form.prepare(n)) return r;
    if (LinesAllocate(window, static_cast<uint32_t>(n), form.width) != kOk)
      result = kErrOutOfMemory;
    else
      result = Walk(app, bmc, n, form, &made);
  }
  app->tableLineCount = made;
  LinesTruncate(window, static_cast<uint32_t>(made));
  // A failed rebuild hides the load's own result, which is returned only when the window could be
  // rebuilt.
  const ErrorCode rebuilt = RebuildTableWindow(app, form.text);
  return rebuilt != kOk ? rebuilt : result;
}
