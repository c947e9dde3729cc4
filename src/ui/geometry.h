// Cells of the text screen: a point, an inclusive rectangle, and the screen's
// size in text cells.
#pragma once
#include <cstdint>

struct Point {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Both corners belong to the rectangle, as the frames are drawn.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  constexpr int32_t Width() const { return right - left + 1; }
  constexpr int32_t Height() const { return bottom - top + 1; }
  constexpr bool Contains(Point p) const {
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
  }
  // Common cells; empty (Width() or Height() <= 0) when there are none.
  constexpr Rect Intersect(const Rect& o) const {
    return {left > o.left ? left : o.left, top > o.top ? top : o.top,
            right < o.right ? right : o.right, bottom < o.bottom ? bottom : o.bottom};
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Text columns and rows. The defaults are the size assumed when the terminal
// does not say its own (the one home of 80 x 25).
struct TextSize {
  int32_t columns = 80;
  int32_t rows = 25;
  friend bool operator==(const TextSize&, const TextSize&) = default;
};
