// The frame both loads share: the SEL information, the lines, the walk of the record chain.
#pragma once
#include <cstdint>
#include <functional>

#include "base/error_codes.h"

struct AppState;

// How a load makes its lines.
struct SelLoadForm {
  bool text;       // the form the table window is rebuilt in
  uint32_t width;  // of the lines
  // Before the lines are allocated, for n entries; a failure ends the load at
  // once with its code and leaves the table as it was.
  std::function<ErrorCode(int32_t n)> prepare;
  // Builds line `made` from a record (16 bytes); false when the record makes
  // no line.
  std::function<bool(const uint8_t* record, int32_t made, char16_t* line)> make;
};

// The frame of both loads: the SEL information into selInfo (an empty SEL is
// result 2), n lines, the entries from the first one until the id FFFFh or n
// lines made (the progress bar advancing outside batch mode), then
// tableLineCount, the lines cut to those made and the window rebuilt. A
// failed read keeps the lines made before it and returns its code.
ErrorCode SelLoadLines(AppState* app, const SelLoadForm& form);

// The progress bar at done * 100 / total per cent, outside batch mode only.
void SelProgress(const AppState* app, int64_t done, int64_t total);
