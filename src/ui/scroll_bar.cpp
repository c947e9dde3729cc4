/*
 * Keeps and draws a one-cell-thick scroll bar whose thumb position is a fraction of cells held in
 * the caller's ScrollBar. Setup computes the geometry and scale without drawing, a draw call
 * paints track and thumb, and a move call repaints just the cells that change. The vertical and
 * horizontal entry points share the same code through a flag.
 */
#include "ui/scroll_bar.h"

#include <algorithm>

#include "ui/colors.h"
#include "ui/glyph.h"
#include "ui/screen.h"

namespace {

constexpr uint8_t kTrackChar = Glyph::kShadeLight;
constexpr uint8_t kThumbChar = Glyph::kBlock;

void Init(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t total, ScrollBar* bar,
          uint8_t attr, bool vertical) {
  bar->x0 = x0;
  bar->y0 = y0;
  bar->x1 = x1;
  bar->y1 = y1;
  bar->attr = attr;
  const int32_t span = std::max(vertical ? y1 - y0 : x1 - x0, 0);
  bar->span = static_cast<uint32_t>(span);
  bar->position = 0;
  bar->thumbX = x0;
  // The bar's span + 1 cells count as the visible items. For y0 2, y1 11 and total 28, span is 9,
  // steps is 18 and scale is 0.5 cells per step.
  bar->thumbY = y0;
  // With nothing to scroll the owner neither draws nor moves the bar.
  const int64_t steps = static_cast<int64_t>(total) - span - 1;
  bar->scale = steps > 0 ? static_cast<float>(span) / static_cast<float>(steps) : 0.0f;
}

void Draw(const ScrollBar* bar, bool vertical) {
  const int32_t first = vertical ? bar->y0 : bar->x0;
  const int32_t last = vertical ? bar->y1 : bar->x1;
  for (int32_t i = first; i <= last; ++i) {
    const int32_t x = vertical ? bar->x0 : i;
    const int32_t y = vertical ? i : bar->y0;
    const bool thumb = x == bar->thumbX && y == bar->thumbY;
    ScreenPutChar(x, y, thumb ? kThumbChar : kTrackChar, thumb ? Colors::kScrollThumb : bar->attr);
  }
}

// Expects position to have been changed beforehand and clamps it to the bar. Fractions are cut, so
// 3.9 still shows the thumb at offset 3.
void Move(ScrollBar* bar, bool vertical) {
  bar->position = std::clamp(bar->position, 0.0f, static_cast<float>(bar->span));
  const auto offset = static_cast<int32_t>(bar->position);
  const int32_t x = vertical ? bar->x0 : bar->x0 + offset;
  const int32_t y = vertical ? bar->y0 + offset : bar->y0;
  // Without this return, the second write below would paint track over the thumb just drawn.
  if (x == bar->thumbX && y == bar->thumbY) return;
  ScreenPutChar(x, y, kThumbChar, Colors::kScrollThumb);
  ScreenPutChar(bar->thumbX, bar->thumbY, kTrackChar, bar->attr);
  bar->thumbX = x;
  bar->thumbY = y;
}

}  // namespace

void ScrollBarInitV(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t total, ScrollBar* bar,
                    uint8_t attr) {
  Init(x0, y0, x1, y1, total, bar, attr, true);
}
void ScrollBarInitH(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t total, ScrollBar* bar,
                    uint8_t attr) {
  Init(x0, y0, x1, y1, total, bar, attr, false);
}
void ScrollBarDrawV(ScrollBar* bar) { Draw(bar, true); }
void ScrollBarDrawH(ScrollBar* bar) { Draw(bar, false); }
void ScrollBarMoveV(ScrollBar* bar) { Move(bar, true); }
void ScrollBarMoveH(ScrollBar* bar) { Move(bar, false); }
