#include "platform/console.h"

namespace {

struct ModeSize {
  int32_t mode;
  int32_t columns;
  int32_t rows;
};
constexpr ModeSize kModeSizes[] = {
    {1, 40, 25}, {3, 80, 25}, {0x0D, 40, 25}, {0x0E, 80, 25}, {0x12, 80, 30}, {0x102, 100, 37},
};

}  // namespace

bool VideoModeTextSize(int32_t mode, int32_t& columns, int32_t& rows) {
  for (const ModeSize& m : kModeSizes) {
    if (m.mode == mode) {
      columns = m.columns;
      rows = m.rows;
      return true;
    }
  }
  return false;
}
