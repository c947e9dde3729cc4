/*
 * Answers video mode lookups, by size or by number, from one constant table; returned pointers
 * stay valid throughout the run.
 */
#include "platform/console.h"

namespace {

// Rows are whole cells: 600 / 16 gives 37, with 8 pixels left over.
constexpr VideoMode kVideoModes[] = {
    {1, 40, 25, 40, 25},         {kVideoModeText, 80, 25, 80, 25}, {0x0D, 320, 200, 40, 25},
    {0x0E, 640, 200, 80, 25},    {0x12, 640, 480, 80, 30},          {0x102, 800, 600, 100, 37},
};

}  // namespace

const VideoMode* VideoModeBySize(int32_t width, int32_t height) {
  for (const VideoMode& m : kVideoModes)
    if (m.width == width && m.height == height) return &m;
  return nullptr;
}

bool VideoModeTextSize(int32_t mode, int32_t& columns, int32_t& rows) {
  for (const VideoMode& m : kVideoModes) {
    if (m.number == mode) {
      columns = m.columns;
      rows = m.rows;
      return true;
    }
  }
  return false;
}
