/*
 * Draws a centred box with text lines and a percentage bar, fills the bar as work proceeds and
 * then puts back what the box covered. All calls share one static state: a draw call remembers the
 * texts and lays out the box, later calls extend the filled part, and a remove call restores the
 * rectangle. Before showing a percentage it compares the screen size with the remembered one and
 * lays the box out again if they differ. A separate poll reads the waiting keys and latches a
 * cancel.
 */
#include "ui/progress.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/wide.h"
#include "platform/clock.h"
#include "ui/box.h"
#include "platform/key_source.h"
#include "ui/colors.h"
#include "ui/glyph.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace {

// Open places the bar at p.left + 5, which is the text margin of 2 plus the three units here; a
// different length needs that offset changed too.
const char16_t kZero[] = u"0% ";
const char16_t kHundred[] = u" 100%";
constexpr int32_t kTrackCells = 20;
constexpr uint8_t kBlock = Glyph::kBlock;
constexpr uint32_t kRemoveDelayMs = 500;

int32_t Len(const char16_t* text) { return text ? static_cast<int32_t>(WideLength(text)) : 0; }

// What the open box shows, for drawing it again when the screen changes its
// size under it (a resize that a poll of the keys took in during a load).
struct Shown {
  std::u16string title;
  bool hasTitle = false;
  std::vector<std::u16string> lines;
  uint16_t align = 0;
  // The screen size the box was laid out for. Zero columns mean no box is up, and
  // RelayOutIfResized then does nothing.
  int32_t columns = 0, rows = 0;
};

// The program's one progress box.
struct ProgressBoxState {
  ProgressState progress;
  bool cancelled = false;
  Shown shown;
};

ProgressBoxState& Box() {
  static ProgressBoxState box;
  return box;
}

// w is the inner text width, at least 3 + 20 + 5 = 28 and more when a line is longer. With one
// short line on 80 x 25, left is 54 - 28 - 2 = 24, right 55, top 13 - 1 - 4 = 8, bottom 14 and the
// bar row 12.
void Open(const char16_t* title, const char16_t* const* lines, uint16_t count, uint16_t align) {
  ProgressState& p = Box().progress;
  int32_t w = Len(kZero) + kTrackCells + Len(kHundred);
  for (uint16_t i = 0; i < count; ++i) w = std::max(w, Len(lines ? lines[i] : nullptr));
  const TextSize size = ScreenTextSize();
  p.left = std::max((size.columns + w) / 2 - w - 2, 0);
  p.top = std::max((size.rows + count) / 2 - count - 4, 0);
  p.right = p.left + w + 3;
  p.bottom = p.top + count + 5;
  DrawBox(p.left, p.top, p.right, p.bottom, title, FrameSingle, Colors::kProgressFrame, Colors::kProgressText,
          true);
  for (uint16_t i = 0; i < count; ++i) {
    const char16_t* line = lines && lines[i] ? lines[i] : u"";
    const int32_t n = Len(line);
    int32_t x = p.left + 2;
    if (align == kAlignCentre) x = (p.left + 2 + p.right - n) / 2;
    if (align == kAlignRight) x = p.right - n - 1;
    ScreenPutText(x, p.top + 2 + i, line, 0, Colors::kProgressText);
  }
  const int32_t barRow = p.top + count + 3;
  ScreenPutText(p.left + 2, barRow, kZero, 0, Colors::kProgressText);
  ScreenPutText(p.left + 2 + w - Len(kHundred), barRow, kHundred, 0, Colors::kProgressText);
  // The bar takes what the two labels leave: 20 cells at the minimum width, 32 when the longest
  // line has 40 units.
  p.barLength = static_cast<uint16_t>(w - Len(kZero) - Len(kHundred));
  ScreenFillChar(p.left + 5, barRow, kBlock, p.barLength, Colors::kProgressTrack);
  p.barX = p.left + 5;
  p.barY = barRow;
  p.filled = 0;
  Box().cancelled = false;
  // The rectangle grows only after all positions are computed from the frame edges, so that
  // removal also covers the shadow.
  ++p.right;
  ++p.bottom;
}

// Keeps copies, because a later layout happens in a call that passes no texts. A null line is
// stored as an empty one.
void Remember(const char16_t* title, const char16_t* const* lines, uint16_t count, uint16_t align) {
  Shown& shown = Box().shown;
  shown.hasTitle = title != nullptr;
  shown.title = title ? title : u"";
  shown.lines.clear();
  for (uint16_t i = 0; i < count; ++i) shown.lines.emplace_back(lines && lines[i] ? lines[i] : u"");
  shown.align = align;
  const TextSize size = ScreenTextSize();
  shown.columns = size.columns;
  shown.rows = size.rows;
}

// The box again, centred on the new size, with the bar as far as it was.
void RelayOutIfResized() {
  ProgressBoxState& box = Box();
  Shown& shown = box.shown;
  ProgressState& progress = box.progress;
  const TextSize size = ScreenTextSize();
  if (shown.columns == 0 || (size.columns == shown.columns && size.rows == shown.rows)) return;
  shown.columns = size.columns;
  shown.rows = size.rows;
  std::vector<const char16_t*> lines;
  for (const std::u16string& line : shown.lines) lines.push_back(line.c_str());
  // Open sets filled and cancelled back to their starting values, so both are saved here and put
  // back after it.
  const uint16_t filled = progress.filled;
  const bool cancelled = box.cancelled;
  Open(shown.hasTitle ? shown.title.c_str() : nullptr, lines.data(), static_cast<uint16_t>(lines.size()),
       shown.align);
  box.cancelled = cancelled;
  if (filled > 0) ScreenFillChar(progress.barX, progress.barY, kBlock, filled, Colors::kProgressFilled);
  progress.barX += filled;
  progress.filled = filled;
  ScreenFlush();
}

// Percentages above 100 count as 100, and the division rounds down: 37 on a 20-cell bar fills 7
// cells. barX stays at the bar's start plus filled.
void Show(uint32_t percent) {
  RelayOutIfResized();
  ProgressState& p = Box().progress;
  const uint32_t clamped = std::min<uint32_t>(percent, 100);
  const auto filled = static_cast<uint16_t>(p.barLength * clamped / 100);
  if (filled > p.filled) {
    ScreenFillChar(p.barX, p.barY, kBlock, filled - p.filled, Colors::kProgressFilled);
    ScreenFlush();  // one update per step of the bar, not per record
  }
  p.barX += static_cast<int32_t>(filled) - static_cast<int32_t>(p.filled);
  p.filled = filled;
}

}  // namespace

ProgressState& Progress() { return Box().progress; }
void ProgressReset() {
  Box().progress = ProgressState{};
  Box().shown = Shown{};
}

void ProgressBox(const char16_t* title, const char16_t* const* lines, uint16_t count,
                 uint16_t align, uint32_t flags, uint32_t percent) {
  // Keeps the box's text out of the shadow copy, which still holds what lies beneath for
  // ScreenRestoreRect.
  ScreenSetMirroring(false);
  if (flags & kProgressDraw) {
    Remember(title, lines, count, align);
    Open(title, lines, count, align);
    ScreenFlush();
  }
  if (flags & kProgressShow) Show(percent);
  if (flags & kProgressRemove) {
    // The final state is sent out before the pause; otherwise the user would not see the full bar
    // during it.
    ScreenFlush();
    Box().shown.columns = Box().shown.rows = 0;
    SystemClock().SleepMs(kRemoveDelayMs);
    const ProgressState& p = Box().progress;
    ScreenRestoreRect(p.left, p.top, p.right, p.bottom);
  }
}

// Stops reading at the first cancelling event, so later keys stay queued, and further calls return
// true without reading.
bool ProgressCancelled() {
  bool& cancelled = Box().cancelled;
  while (!cancelled && KeyReady()) {
    const KeyEvent event = Keys().Read();
    if (event.type == KeyEvent::Type::Resize) Keyboard().NoteResize();  // the main loop lays out anew
    cancelled = event.type == KeyEvent::Type::EndOfInput ||
                (event.type == KeyEvent::Type::Key && event.key == Key::kEscape);
  }
  return cancelled;
}

void ProgressUpdate(uint32_t percent) { ProgressBox(nullptr, nullptr, 0, 0, kProgressShow, percent); }
void ProgressClose() { ProgressBox(nullptr, nullptr, 0, 0, kProgressRemove, 0); }
