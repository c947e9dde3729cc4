// The progress box: one per program, not reentrant.
#pragma once
#include <cstdint>

struct ProgressState {
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // shadow included once drawn
  int32_t barX = 0;  // next free cell of the bar
  int32_t barY = 0;
  uint16_t barLength = 0;
  uint16_t filled = 0;
};
ProgressState& Progress();
void ProgressReset();

inline constexpr uint32_t kProgressDraw = 1;
inline constexpr uint32_t kProgressShow = 2;
inline constexpr uint32_t kProgressRemove = 8;

void ProgressBox(const char16_t* title, const char16_t* const* lines, uint16_t count,
                 uint16_t align, uint32_t flags, uint32_t percent);
void ProgressUpdate(uint32_t percent);
// True once Escape was pressed while the box is up, or the keyboard went
// away (a quit signal, a closed terminal); the keys waiting are read, and
// the others dropped. Drawing a new box starts again from false.
bool ProgressCancelled();
void ProgressClose();
