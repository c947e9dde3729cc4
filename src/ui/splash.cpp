/*
 * Loads a character picture, switches the console to a video mode of its size, draws it and holds
 * it until a key or the time limit, then puts the old text size back. ShowSplash sets the order
 * and hands the loaded cells to SplashDraw. Mirroring is off from before the clearing until the
 * end.
 */
#include "ui/splash.h"

#include <algorithm>
#include <string>

#include "base/wide.h"
#include "platform/clock.h"
#include "res/resource_path.h"
#include "res/splash_file.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace {

// Waits for a key or the end of the show time on the real clock (the
// simulated server's virtual one would end it at once).
void WaitForKeyOrTime() {
  Clock& clock = WallClock();
  const uint64_t start = clock.Milliseconds();
  for (;;) {
    if (KeyReady()) {
      KeyRead();
      return;
    }
    if (clock.Milliseconds() - start >= kSplashShowMs) return;
    clock.SleepMs(kSplashPollMs);
    clock.OnPoll();
  }
}

}  // namespace

void SplashDraw(const std::vector<uint8_t>& cells, uint8_t colour, uint16_t width, uint16_t height) {
  ScreenSetColor(colour);
  if (width == 0 || height == 0) return;
  const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(width) * height,
                                        static_cast<uint32_t>(cells.size() / kSplashCellBytes));
  // The test is i + 1 < n rather than i < n - 1 because n is unsigned: with n = 0 the subtraction
  // would wrap. A full 80 x 25 picture draws cells 0 to 1998.
  for (uint32_t i = 0; i + 1 < n; ++i) {
    const uint8_t* cell = &cells[static_cast<size_t>(i) * kSplashCellBytes];
    ScreenPutChar(static_cast<int32_t>(i % width), static_cast<int32_t>(i / width), cell[2], cell[1]);
  }
}

void ShowSplash(const char16_t* fileName) {
  std::string name;
  if (!fileName || !NarrowExact(fileName, &name)) return;
  const std::u16string path = WideFromNarrow(ResolveResourcePath(name));
  std::vector<uint8_t> cells;
  uint8_t colour = 0;
  uint16_t width = 0, height = 0;
  if (SplashLoad(path.c_str(), &cells, &colour, &width, &height) != kSplashOk) return;

  ScreenSetMirroring(false);
  ScreenClear(colour);
  const TextSize before = ScreenTextSize();
  if (ScreenSetVideoMode(width, height) == kStatusOk) {
    ScreenShowCursor(false);
    SplashDraw(cells, colour, width, height);
    WaitForKeyOrTime();
    ScreenSetVideoMode(before.columns, before.rows);
  }
  ScreenShowCursor(false);
  ScreenSetMirroring(true);
}
