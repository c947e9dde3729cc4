/*
 * Follows the record chain from id 0, each answer naming the id to read next, and hands the
 * records to the caller's maker until the chain ends, enough lines are made, the read cap is
 * reached or a read fails.
 */
#include "sel/sel_walk.h"

#include "app/app_state.h"
#include "ipmi/sel_commands.h"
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

ErrorCode SelWalk(AppState* app, int32_t lines, const SelLineMaker& make, int32_t* made) {
  uint16_t recordId = 0;
  uint16_t nextId = 0;
  for (int32_t reads = 0; recordId != kEndOfChain && *made < lines && reads < kMaxEntryReads;
       ++reads) {
    SelProgress(app, *made + 1, lines);
    if (ErrorCode r = SelReadEntry(*app->response, recordId, &nextId)) return r;
    recordId = nextId;
    // The record follows the two-byte next id in the response.
    if (make(app->response->data + 2, *made)) ++*made;
  }
  return kOk;
}
