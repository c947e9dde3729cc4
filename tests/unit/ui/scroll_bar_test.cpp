/*
 * Checks scroll bar arithmetic and drawing: how the item count sets the scale, how a position
 * becomes a thumb cell, and how moving restores the track. Callers add multiples of scale to
 * position and then call the move function, which clamps and redraws.
 */
#include "ui/scroll_bar.h"

#include <gtest/gtest.h>

#include "support/screen_fixture.h"

namespace {

using ScrollBarTest = ScreenFixture;

// Returns the thumb's row, or -1 without one, and checks on the way that all other cells are plain
// track.
int ThumbRow(const MemoryConsole& console, int32_t x, int32_t first, int32_t last) {
  int row = -1;
  for (int32_t y = first; y <= last; ++y) {
    if (console.CharAt(x, y) == 0xDB && console.AttrAt(x, y) == 0x15) {
      EXPECT_EQ(row, -1) << "two thumbs";
      row = y;
    } else {
      EXPECT_EQ(console.CharAt(x, y), 0xB0) << y;
      EXPECT_EQ(console.AttrAt(x, y), 0x1F) << y;
    }
  }
  return row;
}

TEST_F(ScrollBarTest, VerticalScaleAndClamping) {
  ScrollBar bar;
  ScrollBarInitV(79, 2, 79, 11, 28, &bar, 0x1F);
  // Rows 2 to 11 show 10 of 28 items, leaving 18 steps over a span of 9: 9 / 18 = 0.5.
  EXPECT_EQ(bar.span, 9u);
  EXPECT_FLOAT_EQ(bar.scale, 0.5f);
  ScrollBarDrawV(&bar);
  EXPECT_EQ(ThumbRow(console, 79, 2, 11), 2);
  for (int step = 0; step < 18; ++step) {
    bar.position += bar.scale;
    ScrollBarMoveV(&bar);
  }
  EXPECT_EQ(ThumbRow(console, 79, 2, 11), 11);
  for (int step = 0; step < 3; ++step) {
    bar.position += bar.scale;
    ScrollBarMoveV(&bar);
  }
  EXPECT_EQ(ThumbRow(console, 79, 2, 11), 11);
  // The move must store the clamped position: 9 - 0.5 = 8.5 gives row 10, whereas an unclamped
  // 10.5 would leave the thumb on row 11.
  bar.position -= bar.scale;
  ScrollBarMoveV(&bar);
  EXPECT_EQ(ThumbRow(console, 79, 2, 11), 10);
  bar.position = -5;
  ScrollBarMoveV(&bar);
  EXPECT_EQ(ThumbRow(console, 79, 2, 11), 2);
}

TEST_F(ScrollBarTest, HorizontalBarMovesAlongItsRow) {
  ScrollBar bar;
  ScrollBarInitH(1, 20, 30, 20, 120, &bar, 0x1F);
  EXPECT_EQ(bar.span, 29u);
  EXPECT_FLOAT_EQ(bar.scale, 29.0f / 90.0f);
  ScrollBarDrawH(&bar);
  EXPECT_EQ(console.CharAt(1, 20), 0xDB);
  EXPECT_EQ(console.CharAt(30, 20), 0xB0);
  bar.position = bar.scale * 90;
  ScrollBarMoveH(&bar);
  EXPECT_EQ(console.CharAt(30, 20), 0xDB);
  EXPECT_EQ(console.CharAt(1, 20), 0xB0);
  EXPECT_EQ(bar.thumbX, 30);
}

TEST_F(ScrollBarTest, NothingToScrollHasNoScale) {
  ScrollBar bar;
  // Ten items in ten rows leave zero steps, which must not become a divisor.
  ScrollBarInitV(79, 2, 79, 11, 10, &bar, 0x1F);
  EXPECT_EQ(bar.scale, 0.0f);
  ScrollBarInitV(79, 2, 79, 11, 0, &bar, 0x1F);
  EXPECT_EQ(bar.scale, 0.0f);
}

}  // namespace
