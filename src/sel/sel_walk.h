// Following the SEL's chain of record ids, shared by the text and hex loads.
#pragma once
#include <cstdint>
#include <functional>

#include "base/error_codes.h"

struct AppState;

// A record (16 bytes) and the number of lines made so far; true when it made
// a line.
using SelLineMaker = std::function<bool(const uint8_t* record, int32_t made)>;

// Reads the entries from the first one until the id FFFFh or until `lines`
// lines are made, advancing the progress bar outside batch mode. *made counts
// the lines; on a failed read the result is its code and the lines made stay.
ErrorCode SelWalk(AppState* app, int32_t lines, const SelLineMaker& make, int32_t* made);

// The progress bar at done * 100 / total per cent, outside batch mode only.
void SelProgress(const AppState* app, int64_t done, int64_t total);
