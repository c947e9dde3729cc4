/*
 * Builds, shortens and frees a window's text lines, each its own allocation behind one pointer
 * array; lineCount must match the live pointers, because freeing walks exactly that many.
 */
#include "app/app_state.h"

#include "base/mem.h"

void LinesFree(Window* window) {
  if (!window) return;
  if (window->lines) {
    for (uint32_t i = 0; i < window->lineCount; ++i) MemFree(window->lines[i]);
    MemFree(window->lines);
  }
  window->lines = nullptr;
  window->lineCount = 0;
}

ErrorCode LinesAllocate(Window* window, uint32_t count, uint32_t width) {
  // The old lines go first, so a later failure, or a count of 0, leaves the window empty.
  LinesFree(window);
  if (count == 0) return kErrOutOfMemory;
  auto** lines = static_cast<char16_t**>(MemAllocZeroed(sizeof(char16_t*) * count));
  if (!lines) return kErrOutOfMemory;
  for (uint32_t i = 0; i < count; ++i) {
    // Width 80 takes 86 units: 85 spaces, then the terminator at index 85.
    auto* line = static_cast<char16_t*>(MemAlloc(sizeof(char16_t) * (width + 6)));
    if (!line) {
      for (uint32_t k = 0; k < i; ++k) MemFree(lines[k]);
      MemFree(lines);
      return kErrOutOfMemory;
    }
    for (uint32_t k = 0; k < width + 5; ++k) line[k] = u' ';
    line[width + 5] = 0;
    lines[i] = line;
  }
  window->lines = lines;
  window->lineCount = count;
  return kOk;
}

void LinesTruncate(Window* window, uint32_t keep) {
  if (!window) return;
  if (keep == 0) {
    LinesFree(window);
    return;
  }
  if (keep >= window->lineCount) return;
  // The pointer array keeps its size; only its tail is emptied.
  for (uint32_t i = keep; i < window->lineCount; ++i) {
    MemFree(window->lines[i]);
    window->lines[i] = nullptr;
  }
  window->lineCount = keep;
}
