/*
 * Points the global console, keys and clock at the fixture's own members and resets the shared
 * screen, progress, dialog and keyboard state. The same state is reset after the test, and the
 * globals are cleared because the members are about to be destroyed.
 */
#include "support/screen_fixture.h"

#include "platform/console.h"
#include "ui/box.h"
#include "ui/keyboard.h"
#include "ui/progress.h"
#include "ui/screen.h"

void ScreenFixture::SetUp() {
  SetTextConsole(&console);
  SetKeys(&keys);
  SetSystemClock(&clock);
  ScreenBufferDestroy();
  ScreenSetRepaintHandler(nullptr);
  ProgressReset();
  DialogTextsReset();
  Keyboard().Reset();
  ScreenSetColor(0x07);
}

void ScreenFixture::TearDown() {
  ScreenBufferDestroy();
  ScreenSetRepaintHandler(nullptr);
  ProgressReset();
  DialogTextsReset();
  Keyboard().Reset();
  SetTextConsole(nullptr);
  SetKeys(nullptr);
  SetSystemClock(nullptr);
}

void ScreenFixture::CreateBuffer() { ASSERT_EQ(ScreenBufferCreate(), kStatusOk); }

std::string ScreenFixture::Shadow(int32_t x, int32_t y, int32_t count) const {
  const ScreenBuffer* b = Screen();
  std::string out;
  for (int32_t i = 0; i < count && b; ++i) {
    // Cells lie row after row, so (2, 1) on 80 columns is index 82.
    const int64_t at = static_cast<int64_t>(y) * b->columns + x + i;
    out.push_back(at >= 0 && at < b->cellCount ? static_cast<char>(b->cells[at]) : '\0');
  }
  return out;
}
