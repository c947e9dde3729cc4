// Scroll bars beside and below lists and windows.
#pragma once
#include <cstdint>

struct ScrollBar {
  int32_t x0 = 0, y0 = 0;  // first cell of the track
  int32_t x1 = 0, y1 = 0;  // last cell
  float scale = 0;         // thumb cells per step of scrolling
  float position = 0;      // thumb offset from the track's start
  uint32_t span = 0;       // largest offset
  int32_t thumbX = 0, thumbY = 0;
  uint8_t attr = 0;        // track attribute
};

void ScrollBarInitV(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t total, ScrollBar* bar,
                    uint8_t attr);
void ScrollBarInitH(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t total, ScrollBar* bar,
                    uint8_t attr);
void ScrollBarDrawV(ScrollBar* bar);
void ScrollBarDrawH(ScrollBar* bar);
void ScrollBarMoveV(ScrollBar* bar);
void ScrollBarMoveH(ScrollBar* bar);
