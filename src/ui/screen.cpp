/*
 * Sends text, fills and single characters to the console, and copies what is written as text into
 * a shadow array of cells. ScreenPutText is the route that feeds this copy; ScreenPutChar and
 * ScreenFillChar reach the console alone. ScreenRestoreRect paints an area again, through the
 * window handler if it can and otherwise from the cells. ScreenWrite adds a cursor, line breaks
 * and scrolling on top of ScreenPutText. One static layer holds the buffer, and a spare state
 * without cells lets ScreenWrite work before a buffer is created.
 */
#include "ui/screen.h"

#include <algorithm>

#include "base/mem.h"
#include "base/wide.h"
#include "platform/console.h"

namespace {

constexpr size_t kMaxText = 255;
constexpr uint16_t kCursorUnderline = 0x0607;
constexpr uint16_t kCursorHidden = 0x2000;

// The layer's state: the buffer while one exists (what Screen() gives), the
// toolkit's repaint handler, and the teletype state while no buffer exists
// (the whole screen, nothing mirrored).
struct ScreenLayer {
  std::unique_ptr<ScreenBuffer> buffer;
  ScreenRepaintHandler repaint = nullptr;
  ScreenBuffer teletype;
  // cells is a raw block from MemAlloc that ScreenBuffer itself does not release, so it must go
  // before the unique_ptr deletes the struct.
  ~ScreenLayer() {
    if (buffer) MemFree(buffer->cells);  // a buffer left at exit
  }
};

ScreenLayer& Layer() {
  static ScreenLayer layer;
  return layer;
}

// A text staged for output: at most 255 units.
struct StagedText {
  char16_t units[kMaxText + 1];
  size_t length = 0;
};

// With a width, the text is cut or padded with blanks to exactly that many units, up to 255: "abc"
// at width 5 becomes "abc" and two blanks. Width 0 takes the text as long as it is, with the same
// limit. Null counts as empty text.
void Stage(StagedText& staged, const char16_t* text, uint32_t width) {
  const char16_t* src = text ? text : u"";
  size_t n = 0;
  if (width > 0) {
    const size_t want = std::min<size_t>(width, kMaxText);
    while (n < want && src[n] != 0) {
      staged.units[n] = src[n];
      ++n;
    }
    while (n < want) staged.units[n++] = u' ';
  } else {
    while (n < kMaxText && src[n] != 0) {
      staged.units[n] = src[n];
      ++n;
    }
  }
  staged.units[n] = 0;
  staged.length = n;
}

// The console takes one byte per cell, so units from 0x100 up come out as a question mark.
void OutputUnits(const char16_t* units, size_t count) {
  uint8_t bytes[kMaxText];
  count = std::min(count, kMaxText);
  for (size_t i = 0; i < count; ++i) {
    bytes[i] = units[i] < 0x100 ? static_cast<uint8_t>(units[i]) : static_cast<uint8_t>('?');
  }
  TextConsole().Output(bytes, count);
}

// Computed in 64 bits so that extreme coordinates cannot overflow before the range test. On 80
// columns, x 5 and y 2 give index 165.
bool CellIndex(const ScreenBuffer& b, int64_t x, int64_t y, size_t& index) {
  const int64_t i = y * b.columns + x;
  if (i < 0 || i >= static_cast<int64_t>(b.cellCount)) return false;
  index = static_cast<size_t>(i);
  return true;
}

// Without a buffer the region is set to the current screen size on each call, while the cursor
// keeps its place between calls.
ScreenBuffer& Teletype() {
  ScreenLayer& layer = Layer();
  if (layer.buffer) return *layer.buffer;
  const TextSize size = ScreenTextSize();
  ScreenBuffer& t = layer.teletype;
  t.columns = size.columns;
  t.rows = size.rows;
  t.regionRight = size.columns - 1;
  t.regionBottom = size.rows - 1;
  return t;
}

// Moves the rows of the scroll region up by one inside the shadow copy and
// blanks its bottom row.
void ScrollRegionUp(ScreenBuffer& b) {
  if (!b.cells) return;
  // Rows go from top to bottom so that each source row is read before it is overwritten.
  for (int32_t y = b.regionTop; y <= b.regionBottom; ++y) {
    for (int32_t x = b.regionLeft; x <= b.regionRight; ++x) {
      size_t to = 0, from = 0;
      if (!CellIndex(b, x, y, to)) continue;
      if (y < b.regionBottom && CellIndex(b, x, y + 1, from)) {
        b.cells[to] = b.cells[from];
      } else {
        b.cells[to] = u' ';
      }
    }
  }
}

}  // namespace

ScreenBuffer* Screen() { return Layer().buffer.get(); }

void ScreenSetRepaintHandler(ScreenRepaintHandler handler) { Layer().repaint = handler; }

bool ScreenRepaintFromWindows(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const ScreenLayer& layer = Layer();
  if (!layer.buffer || !layer.buffer->firstWindow || !layer.repaint) return false;
  layer.repaint(left, top, right, bottom);
  return true;
}

// Any earlier buffer is destroyed first, so pointers from Screen() do not survive this call. On 80
// x 25 the cells number 82 * 27 = 2214.
StatusWord ScreenBufferCreate() {
  ScreenBufferDestroy();
  ScreenLayer& layer = Layer();
  layer.buffer = MemNew<ScreenBuffer>();
  if (!layer.buffer) return kStatusOutOfMemory;
  const TextSize size = ScreenTextSize();
  ScreenBuffer& b = *layer.buffer;
  b.columns = size.columns;
  b.rows = size.rows;
  b.regionLeft = 0;
  b.regionTop = 0;
  b.regionRight = b.columns - 1;
  b.regionBottom = b.rows - 1;
  b.statusX = 1;
  b.statusY = b.rows - 1;
  b.colour = Colors::kScreen;
  const size_t count = static_cast<size_t>(b.columns + 2) * static_cast<size_t>(b.rows + 2);
  b.cells = static_cast<char16_t*>(MemAlloc(count * sizeof(char16_t)));
  // The buffer stays in place here with null cells and a cellCount of 0; drawing still reaches the
  // console, and the users of cells test for null.
  if (!b.cells) return kStatusOutOfMemory;
  b.cellCount = static_cast<uint32_t>(count);
  std::fill(b.cells, b.cells + count, u' ');
  return kStatusOk;
}

void ScreenBufferDestroy() {
  std::unique_ptr<ScreenBuffer>& buffer = Layer().buffer;
  if (!buffer) return;
  MemFree(buffer->cells);
  buffer.reset();
}

void ScreenSetMirroring(bool on) {
  if (ScreenBuffer* b = Screen()) b->mirroring = on;
}

int32_t ScreenGetTextSize(int32_t out[2]) {
  TextConsole().GetTextSize(out[0], out[1]);
  return 0;
}

TextSize ScreenTextSize() {
  TextSize size;
  TextConsole().GetTextSize(size.columns, size.rows);
  return size;
}

// An unknown size leaves the console as it is.
StatusWord ScreenSetVideoMode(int32_t width, int32_t height) {
  const VideoMode* mode = VideoModeBySize(width, height);
  if (!mode) return kStatusUnsupportedMode;
  TextConsole().SetVideoMode(mode->number);
  return kStatusOk;
}

int32_t ScreenSetResolution(bool high) {
  Console& console = TextConsole();
  console.SetTextRows(high);
  console.SetVideoMode(kVideoModeText);
  return 0;
}

void ScreenShowCursor(bool on) { TextConsole().SetCursorShape(on ? kCursorUnderline : kCursorHidden); }

void ScreenFlush() { TextConsole().Flush(); }

int32_t ScreenSetColor(uint8_t attr) {
  Console& console = TextConsole();
  console.SetTextColor(AttrForeground(attr));
  // Some attributes carry no background of their own; the console then keeps the one it has.
  if (!AttrKeepsBackground(attr)) console.SetBackground(AttrBackground(attr));
  return 0;
}

uint8_t ScreenGetColor() {
  Console& console = TextConsole();
  const uint8_t background = console.Background();
  // Only backgrounds below 8 go into the attribute: 1 adds 0x10, while 8 or more adds nothing.
  return static_cast<uint8_t>(AttrForeground(console.TextColor()) | (background < 8 ? background << 4 : 0));
}

void ScreenGotoXY(int32_t x, int32_t y) { TextConsole().MoveTo(x, y); }

void ScreenClear(uint8_t attr) {
  ScreenSetColor(attr);
  TextConsole().Clear();
  ScreenBuffer* screen = Screen();
  if (!screen || !screen->mirroring) return;
  ScreenBuffer& b = *screen;
  // With mirroring on, the copy is blanked along with the screen, or a later restore would bring
  // back erased text. The colour is kept because the cells hold no attributes.
  if (b.cells) std::fill(b.cells, b.cells + b.cellCount, u' ');
  b.colour = attr;
  b.cursorX = b.regionLeft;
  b.cursorY = b.regionTop;
}

void ScreenPutText(int32_t x, int32_t y, const char16_t* text, uint32_t width, uint8_t attr) {
  StagedText staged;
  Stage(staged, text, width);
  ScreenSetColor(attr);
  Console& console = TextConsole();
  console.MoveTo(x, y);
  OutputUnits(staged.units, staged.length);
  ScreenBuffer* screen = Screen();
  if (!screen || !screen->mirroring || screen->suspended || !screen->cells) return;
  ScreenBuffer& b = *screen;
  for (size_t i = 0; i < staged.length; ++i) {
    size_t index = 0;
    const int64_t at = static_cast<int64_t>(y) * b.columns + x + static_cast<int64_t>(i);
    // Past the end of the cells nothing further can fit, so the loop ends; a negative index is
    // only skipped, since later units may still land inside.
    if (at >= static_cast<int64_t>(b.cellCount)) break;
    if (!CellIndex(b, x + static_cast<int64_t>(i), y, index)) continue;
    b.cells[index] = staged.units[i];
    // This is what advances ScreenWrite's cursor while a buffer exists.
    ++b.cursorX;
  }
}

void ScreenPutChar(int32_t x, int32_t y, uint8_t ch, uint8_t attr) {
  Console& console = TextConsole();
  console.MoveTo(x, y);
  ScreenSetColor(attr);
  console.Output(&ch, 1);
}

void ScreenFillChar(int32_t x, int32_t y, uint8_t ch, uint32_t count, uint8_t attr) {
  // An oversized count draws nothing at all; it is not cut to 255.
  if (count == 0 || count > kMaxText) return;
  uint8_t bytes[kMaxText];
  std::fill(bytes, bytes + count, ch);
  Console& console = TextConsole();
  console.MoveTo(x, y);
  ScreenSetColor(attr);
  console.Output(bytes, count);
}

// Blanks go through ScreenPutText, so the shadow copy is cleared as well when mirroring is on. A
// width below 1 or above 255 draws nothing.
void ScreenFillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t attr) {
  const int64_t width = static_cast<int64_t>(right) - left + 1;
  if (width < 1 || width > static_cast<int64_t>(kMaxText)) return;
  // Rows below the screen show nothing; bound the loop by them.
  const int32_t last = std::min(bottom, std::max(top, ScreenTextSize().rows));
  int32_t y = top;
  // The top row is drawn even when bottom lies above it. From top 3 to last 5, rows 3, 4 and 5 are
  // filled.
  do {
    ScreenPutText(left, y, u"", static_cast<uint32_t>(width), attr);
  } while (y++ < last);
}

void ScreenRestoreRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  ScreenBuffer* screen = Screen();
  if (!screen) return;
  if (ScreenRepaintFromWindows(left, top, right, bottom)) return;
  ScreenBuffer& b = *screen;
  // The text comes from the cells, so copying it back is needless and would also move cursorX.
  b.mirroring = false;
  const int64_t width = static_cast<int64_t>(right) - left + 1;
  if (width >= 1 && b.cells) {
    const size_t count = std::min<size_t>(static_cast<size_t>(width), kMaxText);
    const int32_t first = std::max(top, 0);
    const int32_t last = std::min(bottom, b.rows + 1);
    for (int32_t y = first; y <= last; ++y) {
      char16_t row[kMaxText + 1];
      for (size_t i = 0; i < count; ++i) {
        size_t index = 0;
        // Positions outside the cells are painted as blanks.
        row[i] = CellIndex(b, left + static_cast<int64_t>(i), y, index) ? b.cells[index] : u' ';
      }
      row[count] = 0;
      ScreenPutText(left, y, row, static_cast<uint32_t>(count), b.colour);
    }
  }
  // Mirroring ends up on whatever it was before, which also ends the pause that ProgressBox began.
  b.mirroring = true;
}

// Collects ordinary characters and writes them in runs, flushing before each line break so that
// the run lands at the old cursor. A max of 0 or less sets no limit; otherwise line breaks count
// towards it too.
int32_t ScreenWrite(uint8_t attr, const char16_t* text, int32_t max) {
  ScreenBuffer& b = Teletype();
  const bool advances = Screen() == nullptr;  // the buffer's cursor moves by mirroring
  char16_t pending[kMaxText + 1];
  size_t count = 0;
  auto writePending = [&] {
    if (count == 0) return;
    pending[count] = 0;
    ScreenPutText(b.cursorX, b.cursorY, pending, 0, attr);
    // Without a buffer nothing is mirrored, so the cursor has to be moved by hand.
    if (advances) b.cursorX += static_cast<int32_t>(count);
    count = 0;
  };
  const char16_t* p = text ? text : u"";
  for (int32_t used = 0; *p != 0 && (max <= 0 || used < max); ++p, ++used) {
    const char16_t c = *p;
    if (c == u'\r') {
      writePending();
      b.cursorX = b.regionLeft;
    } else if (c == u'\n') {
      writePending();
      ++b.cursorY;
      b.cursorX = b.regionLeft;
      TextConsole().MoveTo(b.cursorX, b.cursorY);
      // Below the region the shadow rows move up first and are then repainted, and the cursor
      // stays on the bottom row.
      if (b.cursorY > b.regionBottom) {
        ScrollRegionUp(b);
        if (Screen()) ScreenRestoreRect(b.regionLeft, b.regionTop, b.regionRight, b.regionBottom);
        b.cursorY = b.regionBottom;
      }
    } else {
      // The region's last column is never written. With regionRight 79 and the cursor at 77, two
      // characters fit; the third ends the call, and the rest of the text is dropped, line breaks
      // included.
      if (static_cast<int64_t>(count) + b.cursorX >= b.regionRight) {
        if (count == 0) return 0;
        writePending();
        return max;
      }
      if (count == kMaxText) writePending();
      pending[count++] = c;
    }
  }
  writePending();
  return max;
}

// Moves the shared cursor, so a following ScreenWrite continues after this text.
int32_t ScreenWriteAt(int32_t x, int32_t y, uint8_t attr, const char16_t* text) {
  ScreenBuffer& b = Teletype();
  b.cursorX = x;
  b.cursorY = y;
  return ScreenWrite(attr, text, kScreenPrintfMax);
}
