// Framed list windows. Every cell a window shows is decided by one function
// (CellAt), so the full drawing, the partial redraws after a key and the
// repaint of a rectangle a pop-up uncovered can never disagree.
#include "ui/window.h"

#include <algorithm>
#include <new>

#include "base/mem.h"
#include "base/wide.h"
#include "ui/box.h"
#include "ui/colors.h"
#include "ui/glyph.h"
#include "ui/screen.h"

namespace {

constexpr char16_t kBlank = u' ';
// The header's rule and the column separators, as text units.
constexpr char16_t kRuleChar = Glyph::kHorizontal;
constexpr char16_t kRuleCross = Glyph::kCross;
constexpr char16_t kColumnBar = Glyph::kVertical;
constexpr uint32_t kPutTextMax = 255;

// One screen cell as a window draws it. Text cells go out with ScreenPutText
// (and enter the shadow copy); the others are single characters.
struct Cell {
  char16_t ch = kBlank;
  uint8_t attr = 0;
  bool text = false;
};

bool LooksActive(const Window* w) {
  const ScreenBuffer* screen = Screen();
  return w->drawnActive || (screen && screen->activeWindow == w);
}

uint32_t InteriorWidth(const Window* w) { return static_cast<uint32_t>(w->frame.Width() - 2); }

// Length of a line as drawn: up to its end, a 0, a carriage return or a line
// feed.
uint32_t DrawnLength(std::u16string_view text) {
  uint32_t n = 0;
  while (n < text.size() && text[n] && text[n] != u'\r' && text[n] != u'\n') ++n;
  return n;
}

// The text of interior row r (0 = first interior row).
std::u16string_view RowText(const Window* w, uint32_t r) {
  uint32_t visible = std::min(w->lineCount, w->rows);
  // With a header, rows 0 and 1 hold the titles and the rule, so a list shorter than the interior
  // ends at lineCount + 2: 3 lines in 10 rows fill rows 2 to 4. With 20 lines, visible stays 10
  // and rows 2 to 9 show 8 lines from topLine on.
  if (w->header && w->lineCount < w->rows) visible = w->lineCount + 2;
  uint32_t first = 0;
  if (w->header) {
    if (r == 0) return w->header->titles;
    if (r == 1) return w->header->ruleLine;
    first = 2;
  }
  if (r < first || r >= visible) return w->blankLine;
  const uint64_t index = static_cast<uint64_t>(w->topLine) + (r - first);
  if (!w->lines || index >= w->lineCount) return w->blankLine;
  return w->lines->Line(static_cast<uint32_t>(index));
}

// selectedRow counts list rows, so a header shifts it by two: selectedRow 0 is interior row 2.
// Negative values mean no highlight and are caught before the shift.
bool RowHighlighted(const Window* w, uint32_t r) {
  if (w->selectedRow < 0) return false;
  const int64_t row = static_cast<int64_t>(w->selectedRow) + (w->header ? 2 : 0);
  return row == r;
}

// Offset of the thumb from the track start, as ScrollBarMove places it.
int32_t ThumbOffset(const ScrollBar& bar) {
  const float p = std::clamp(bar.position, 0.0f, static_cast<float>(bar.span));
  return static_cast<int32_t>(p);
}

// One routine serves both bars by turning x and y into along and across the track. The thumb cell
// is worked out from position, not from thumbX and thumbY.
bool ScrollCell(const ScrollBar& bar, bool vertical, int32_t x, int32_t y, Cell* cell) {
  const int32_t along = vertical ? y : x;
  const int32_t across = vertical ? x : y;
  const int32_t first = vertical ? bar.y0 : bar.x0;
  const int32_t last = vertical ? bar.y1 : bar.x1;
  if (across != (vertical ? bar.x0 : bar.y0) || along < first || along > last) return false;
  const bool thumb = along == first + ThumbOffset(bar);
  cell->ch = thumb ? Glyph::kBlock : Glyph::kShadeLight;
  cell->attr = thumb ? Colors::kScrollThumb : bar.attr;
  cell->text = false;
  return true;
}

// Tee pieces where the rule and the column separators meet the frame. The attribute in cell is
// written even when the result is false; FrameCell can go on because whatever it tries next sets
// it again.
bool JunctionCell(const Window* w, bool active, int32_t x, int32_t y, Cell* cell) {
  const ColumnHeader* h = w->header.get();
  if (!h) return false;
  const int32_t left = w->frame.left, right = w->frame.right, top = w->frame.top, bottom = w->frame.bottom;
  cell->attr = active ? Colors::kWindowActiveJunction : w->style.frame;
  cell->text = false;
  if (y == top + 2 && (x == left || x == right)) {
    cell->ch = x == left ? Glyph::kTeeRight : Glyph::kTeeLeft;
    return true;
  }
  if (y != top && y != bottom) return false;
  if (y == bottom && active && w->hasHScroll) return false;
  for (const int32_t separator : h->separators) {
    // Separators are kept as screen columns of unscrolled text: one at 32 with hOffset 11 shows at
    // 21. Those scrolled onto or past a side edge are dropped, so the corners stay whole.
    const int64_t sx = static_cast<int64_t>(separator) - w->hOffset;
    if (sx <= left || sx >= right || sx != x) continue;
    cell->ch = y == top ? Glyph::kTeeDown : Glyph::kTeeUp;
    return true;
  }
  return false;
}

bool TitleCell(const Window* w, bool active, int32_t x, int32_t y, Cell* cell) {
  if (y != w->titleAt.y || x < w->titleAt.x) return false;
  if (x <= w->frame.left || x >= w->frame.right) return false;
  const auto index = static_cast<uint32_t>(x - w->titleAt.x);
  if (index >= WideLength(w->title)) return false;
  cell->ch = w->title[index];
  cell->attr = active ? w->style.activeTitle : w->style.title;
  cell->text = true;
  return true;
}

// The order decides who wins a shared cell: title, junctions, scroll bars, then the plain frame
// line. Bars belong to the active look, so an inactive window shows its plain edge in their place.
Cell FrameCell(const Window* w, bool active, int32_t x, int32_t y) {
  Cell cell;
  if (TitleCell(w, active, x, y, &cell) || JunctionCell(w, active, x, y, &cell)) return cell;
  if (active && w->hasVScroll && ScrollCell(*w->vScroll, true, x, y, &cell)) return cell;
  if (active && w->hasHScroll && ScrollCell(*w->hScroll, false, x, y, &cell)) return cell;
  const int32_t left = w->frame.left, right = w->frame.right, top = w->frame.top, bottom = w->frame.bottom;
  cell.attr = active ? w->style.active : w->style.frame;
  if (y == top) cell.ch = x == left ? FrameSingle[0] : x == right ? FrameSingle[1] : FrameSingle[4];
  else if (y == bottom) cell.ch = x == left ? FrameSingle[2] : x == right ? FrameSingle[3] : FrameSingle[4];
  else cell.ch = FrameSingle[5];
  return cell;
}

// Collects consecutive text cells of one attribute into one ScreenPutText.
class RowWriter {
 public:
  explicit RowWriter(int32_t y) : y_(y) {}
  ~RowWriter() { Flush(); }
  void Put(int32_t x, const Cell& cell) {
    if (!cell.text) {
      Flush();
      ScreenPutChar(x, y_, static_cast<uint8_t>(cell.ch), cell.attr);
      return;
    }
    // A run ends at a new attribute, a gap in the columns or a full buffer; 300 like cells go out
    // as 255 and then 45. The limit leaves room in buffer_ for the 0 that Flush adds.
    if (count_ > 0 && (cell.attr != attr_ || x != x0_ + static_cast<int32_t>(count_) ||
                       count_ == kPutTextMax))
      Flush();
    if (count_ == 0) {
      x0_ = x;
      attr_ = cell.attr;
    }
    buffer_[count_++] = cell.ch;
  }
  void Flush() {
    if (count_ == 0) return;
    buffer_[count_] = 0;
    ScreenPutText(x0_, y_, buffer_, count_, attr_);
    count_ = 0;
  }

 private:
  int32_t y_;
  int32_t x0_ = 0;
  uint8_t attr_ = 0;
  uint32_t count_ = 0;
  char16_t buffer_[kPutTextMax + 1];
};

// Draws the cells of the window inside the rectangle, in the given look.
void PaintCells(const Window* w, int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool active) {
  // Clipping to the frame lets callers pass a rectangle that reaches beyond the window; with no
  // overlap nothing is drawn. The 64-bit coordinates keep the loops from overflowing near
  // INT32_MAX.
  x0 = std::max<int64_t>(x0, w->frame.left);
  y0 = std::max<int64_t>(y0, w->frame.top);
  x1 = std::min<int64_t>(x1, w->frame.right);
  y1 = std::min<int64_t>(y1, w->frame.bottom);
  for (int64_t y = y0; y <= y1; ++y) {
    RowWriter row(static_cast<int32_t>(y));
    const bool interiorRow = y > w->frame.top && y < w->frame.bottom;
    std::u16string_view text;
    uint32_t length = 0;
    Cell body;
    body.text = true;
    if (interiorRow) {
      const uint32_t r = static_cast<uint32_t>(y - w->frame.top - 1);
      text = RowText(w, r);
      length = DrawnLength(text);
      body.attr = RowHighlighted(w, r) ? Colors::kWindowHighlight : w->style.frame;
    }
    for (int64_t x = x0; x <= x1; ++x) {
      const int32_t cx = static_cast<int32_t>(x), cy = static_cast<int32_t>(y);
      if (!interiorRow || x == w->frame.left || x == w->frame.right) {
        row.Put(cx, FrameCell(w, active, cx, cy));
        continue;
      }
      // hOffset shifts the titles and the rule too, so the header scrolls with the list. With left
      // = 5 and hOffset = 11, x = 6 shows text column 11. Columns past the drawn length become
      // blanks in the row's attribute, which carries a highlight across the full width.
      const uint64_t column = static_cast<uint64_t>(w->hOffset) + (x - w->frame.left - 1);
      body.ch = column < length ? text[column] : kBlank;
      row.Put(cx, body);
    }
  }
}

void PaintFrameRow(const Window* w, int32_t y) {
  PaintCells(w, w->frame.left, y, w->frame.right, y, LooksActive(w));
}

// Leaves the interior alone, because list rows have the same colours in both looks. The sides
// start one row in, since the top and bottom rows include the corners.
void PaintFrame(const Window* w, bool active) {
  PaintCells(w, w->frame.left, w->frame.top, w->frame.right, w->frame.top, active);
  PaintCells(w, w->frame.left, w->frame.bottom, w->frame.right, w->frame.bottom, active);
  PaintCells(w, w->frame.left, w->frame.top + 1, w->frame.left, w->frame.bottom - 1, active);
  PaintCells(w, w->frame.right, w->frame.top + 1, w->frame.right, w->frame.bottom - 1, active);
}

// Thumb cells as the model draws them, so a later ScrollBarMove starts from
// what is on the screen.
void SyncThumb(ScrollBar* bar, bool vertical) {
  if (vertical) {
    bar->thumbX = bar->x0;
    bar->thumbY = bar->y0 + ThumbOffset(*bar);
  } else {
    bar->thumbX = bar->x0 + ThumbOffset(*bar);
    bar->thumbY = bar->y0;
  }
}

// index is the first line or column shown, total the number of lines or the longest line's length.
// An inactive window has no bar on the screen, so just the model is updated for its next active
// drawing.
void MoveThumb(Window* w, bool vertical, uint32_t index, uint32_t total) {
  ScrollBar* bar = vertical ? w->vScroll.get() : w->hScroll.get();
  if (!bar) return;
  ScrollThumbTo(bar, index, total);
  if (!LooksActive(w)) {
    SyncThumb(bar, vertical);
    return;
  }
  if (vertical) ScrollBarMoveV(bar);
  else ScrollBarMoveH(bar);
}

// Rows a page scrolls by.
uint32_t PageRows(const Window* w) {
  // A short list gives a page of its own length, which keeps the highlight on real lines: 3 lines
  // in 10 rows give 3. With a header, 100 lines in 10 rows give 8, and two interior rows give 0.
  if (!w->header) return std::min(w->lineCount, w->rows);
  const uint32_t listRows = w->rows >= 2 ? w->rows - 2 : 0;
  return w->lineCount > listRows ? listRows : w->lineCount;
}

void MoveVertical(Window* w, uint16_t scan) {
  const int64_t page = PageRows(w);
  if (page == 0) return;  // no list row to move in
  const int64_t count = w->lineCount;
  int64_t top = w->topLine;
  int64_t row = w->selectedRow;
  // For 100 lines and a page of 10, lastTop is 90: page down from 85 stops at 90, and another one
  // puts the highlight on row 9.
  const bool atEnd = count - top <= page;
  const int64_t lastTop = std::max<int64_t>(count - page, 0);
  const bool highlight = row >= 0;
  switch (scan) {
    case kScanUp:
      if (highlight && row > 0) --row;
      else if (top > 0) --top;
      break;
    case kScanDown:
      if (highlight && row < page - 1) ++row;
      else if (!atEnd) ++top;
      break;
    case kScanPageUp:
      // The highlight goes to the first row when the list is already at its top; otherwise it
      // keeps its row and the lines move under it.
      if (highlight && top == 0) row = 0;
      top = std::max<int64_t>(top - page, 0);
      break;
    case kScanPageDown:
      if (highlight && atEnd && page > 0) row = page - 1;
      if (!atEnd) top = std::min(top + page, lastTop);
      break;
    default:
      return;
  }
  const bool scrolled = top != w->topLine;
  if (!scrolled && row == w->selectedRow) return;
  w->topLine = static_cast<uint32_t>(top);
  w->selectedRow = static_cast<int32_t>(row);
  WindowDrawLines(w);
  if (scrolled && w->hasVScroll) MoveThumb(w, true, w->topLine, w->lineCount);
}

uint32_t MaxOffset(const Window* w) {
  const uint32_t width = InteriorWidth(w);
  return w->maxLineLength > width ? w->maxLineLength - width : 0;
}

void SetOffset(Window* w, uint32_t offset) {
  offset = std::min(offset, MaxOffset(w));
  if (offset == w->hOffset) return;
  w->hOffset = offset;
  if (w->header) {  // the junctions move with the columns
    PaintFrameRow(w, w->frame.top);
    // The bottom row is painted while the bar still has its old position, so the thumb stays where
    // the model has it and MoveThumb below can move it from there.
    PaintFrameRow(w, w->frame.bottom);
  }
  WindowDrawLines(w);
  if (w->hasHScroll) MoveThumb(w, false, offset, w->maxLineLength);
}

// Text column of separator i: the column after it.
uint32_t SeparatorColumn(const Window* w, size_t i) {
  return static_cast<uint32_t>(w->header->separators[i] - w->frame.left);
}

// Needs a header, which WindowHandleKey checks. With column starts 11 and 32, F5 goes from 11 to
// 32, and F6 from 32 to 11 and from 11 to 0. SetOffset clamps the result, so with a MaxOffset of
// 22 a jump to 32 ends at 22.
void ColumnJump(Window* w, uint16_t scan) {
  const size_t separators = w->header->separators.size();
  const uint32_t offset = w->hOffset;
  uint32_t target = offset;
  switch (scan) {
    case kScanHome:
      target = 0;
      break;
    case kScanEnd:
      if (separators == 0) target = MaxOffset(w);
      else if (SeparatorColumn(w, separators - 1) > offset) target = SeparatorColumn(w, separators - 1);
      break;
    case kScanF5:
      // The first start beyond the offset is the next one because WindowSetColumns stores the
      // separators in rising order; with none left the offset stays.
      for (size_t i = 0; i < separators; ++i)
        if (SeparatorColumn(w, i) > offset) {
          target = SeparatorColumn(w, i);
          break;
        }
      break;
    case kScanF6:
      target = 0;
      for (size_t i = 0; i < separators; ++i)
        if (SeparatorColumn(w, i) < offset) target = std::max(target, SeparatorColumn(w, i));
      break;
    default:
      return;
  }
  SetOffset(w, target);
}

void SetUpScrollBars(Window* w) {
  const uint32_t listRows = w->header ? (w->rows >= 2 ? w->rows - 2 : 0) : w->rows;
  // Under a header the track starts at the first list row, below titles and rule. In a frame four
  // cells high that puts vTop past vBottom, and hasVScroll stays off.
  const int32_t vTop = w->frame.top + (w->header ? 3 : 1);
  const int32_t vBottom = w->frame.bottom - 1;
  w->hasVScroll = w->lineCount > listRows && vBottom >= vTop;
  ScrollBarInitV(w->frame.right, vTop, w->frame.right, vBottom, static_cast<int32_t>(w->lineCount),
                 w->vScroll.get(), w->style.scroll);
  const uint32_t maxLen = w->lines ? w->lines->LongestLine() : 0;
  w->hasHScroll = maxLen > InteriorWidth(w);
  if (w->hasHScroll) {
    w->maxLineLength = maxLen;
    ScrollBarInitH(w->frame.left + 1, w->frame.bottom, w->frame.right - 1, w->frame.bottom, static_cast<int32_t>(maxLen),
                   w->hScroll.get(), w->style.scroll);
  }
}

// Title position; a title wider than the interior starts after the corner.
void PlaceTitle(Window* w) {
  const int64_t length = WideLength(w->title);
  const int64_t span = static_cast<int64_t>(w->frame.right) - w->frame.left;
  // For columns 0 to 79 and a title of 9 units, the start is (79 - 9) / 2 = 35. A title of 78
  // units has a half gap of 0 and would start on the corner, which the max below prevents.
  const int64_t x = length < span ? w->frame.left + (span - length) / 2 : w->frame.left + 1;
  w->titleAt = {static_cast<int32_t>(std::max<int64_t>(x, w->frame.left + 1)), w->frame.top};
}

}  // namespace

void ScrollThumbTo(ScrollBar* bar, uint32_t index, uint32_t total) {
  if (!bar || total <= bar->span + 1) return;
  // With total 100 and span 9, last is 90: index 45 gives 4.5, and 90 or more gives exactly 9. The
  // guard above keeps the unsigned subtraction from wrapping, and the product is taken in double
  // because it could exceed 32 bits.
  const uint32_t last = total - bar->span - 1;
  bar->position = index >= last ? static_cast<float>(bar->span)
                                : static_cast<float>(static_cast<double>(index) * bar->span / last);
}

StatusWord WindowCreate(Window* window, const Rect& frame, const BoxStyle& style, bool selectable,
                        const char16_t* headerText, WindowKeyHandler keyHandler) {
  // A refused frame returns before anything changes. The differences are taken in 64 bits so that
  // extreme corners cannot overflow.
  if (frame.left < 0 || frame.top < 0 || static_cast<int64_t>(frame.right) - frame.left < 7 ||
      static_cast<int64_t>(frame.bottom) - frame.top < 3)
    return kStatusBadGeometry;
  window->vScroll.reset();
  window->hScroll.reset();
  window->header.reset();
  window->frame = frame;
  window->rows = static_cast<uint32_t>(frame.Height() - 2);
  window->style = style;
  window->keyHandler = keyHandler;
  window->hasVScroll = window->hasHScroll = 0;
  window->hOffset = window->topLine = 0;
  window->maxLineLength = 0;
  window->drawnActive = false;
  std::fill(std::begin(window->blankLine), std::end(window->blankLine), kBlank);
  window->blankLine[kWindowTextUnits] = 0;
  window->vScroll = MemNew<ScrollBar>();
  window->hScroll = MemNew<ScrollBar>();
  // Showing, drawing the frame and key handling take a null bar as a window that is not open, so a
  // failed allocation goes through WindowDestroy, which leaves both null.
  if (!window->vScroll || !window->hScroll) {
    WindowDestroy(window);
    return kStatusOutOfMemory;
  }
  if (headerText) {
    window->header = MemNew<ColumnHeader>();
    if (!window->header) {
      WindowDestroy(window);
      return kStatusOutOfMemory;
    }
    WideCopyN(window->header->titles, kHeaderTitleUnits + 1, headerText);
    std::fill(window->header->ruleLine, window->header->ruleLine + kWindowTextUnits - 1, kRuleChar);
    window->header->ruleLine[kWindowTextUnits - 1] = 0;
  }
  window->selectedRow = selectable ? 0 : kWindowNoHighlight;
  // The title is emptied here, so it has to be set after creation; WindowShow then places it.
  window->title[0] = 0;
  window->titleAt = {frame.left + 1, frame.top};
  return kStatusOk;
}

StatusWord WindowCreate(Window* window, uint32_t left, uint32_t top, uint32_t right,
                        uint32_t bottom, bool selectable, const char16_t* headerText,
                        uint8_t frameAttr, uint8_t activeAttr, uint8_t scrollAttr,
                        WindowKeyHandler keyHandler) {
  // Corners above INT32_MAX would turn negative in the casts below.
  if (std::max({left, top, right, bottom}) > static_cast<uint32_t>(INT32_MAX)) return kStatusBadGeometry;
  BoxStyle style;
  style.frame = frameAttr;
  style.active = activeAttr;
  style.scroll = scrollAttr;
  const Rect frame{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                   static_cast<int32_t>(bottom)};
  return WindowCreate(window, frame, style, selectable, headerText, keyHandler);
}

// Turns column widths into separator positions, each one cell after its column. With left = 0 and
// widths 10, 20 and 5, the separators are at 11 and 32 and the crosses at text columns 10 and 31.
// The last width is not read, since no separator follows its column.
StatusWord WindowSetColumns(Window* window, uint32_t count, const uint32_t* widths) {
  ColumnHeader* h = window->header.get();
  if (!h || count == 0) return kStatusOk;
  if (!MemTry([&] { h->separators.assign(count - 1, 0); })) return kStatusOutOfMemory;
  // Both lines are refilled so that crosses and bars from an earlier call do not remain; the 0
  // that ends each is left in place.
  std::fill(h->ruleLine, h->ruleLine + kWindowTextUnits - 1, kRuleChar);
  std::fill(window->blankLine, window->blankLine + kWindowTextUnits, kBlank);
  const int32_t left = window->frame.left;
  int64_t x = left;
  for (uint32_t i = 0; i + 1 < count; ++i) {
    x += static_cast<int64_t>(widths[i]) + 1;
    h->separators[i] = static_cast<int32_t>(std::min<int64_t>(x, INT32_MAX));
    const int64_t column = x - left - 1;
    if (column >= 0 && column < kWindowTextUnits - 1) {
      h->ruleLine[column] = kRuleCross;
      window->blankLine[column] = kColumnBar;
    }
  }
  return kStatusOk;
}

// Unlinking first takes the window out of reach of WindowRepaintRect. The list stays attached, and
// a second call has no further effect.
void WindowDestroy(Window* window) {
  WindowUnlink(window);
  window->vScroll.reset();
  window->hScroll.reset();
  window->header.reset();
  window->hasVScroll = window->hasHScroll = 0;
  window->drawnActive = false;
}

void WindowSetLines(Window* window, std::unique_ptr<LineSource> source) {
  window->ownedLines = std::move(source);
  window->arrayLines = PointerLines();
  window->lines = window->ownedLines.get();
  // The count is taken once here and used for the later limits, so a source that grows or shrinks
  // has to be set again.
  window->lineCount = window->lines ? window->lines->LineCount() : 0;
}

void WindowClearLines(Window* window) { WindowSetLines(window, std::unique_ptr<LineSource>()); }

void WindowSetLines(Window* window, const char16_t* const* lines, uint32_t count) {
  window->ownedLines.reset();
  window->arrayLines = PointerLines(lines, count);
  // lines points into the window itself, so a Window that lists an array must stay at its address.
  window->lines = &window->arrayLines;
  window->lineCount = window->arrayLines.LineCount();
}

// Starts the view at the top left but keeps selectedRow. The bars and the title position have to
// be settled before PaintCells, which reads them for the frame cells.
void WindowShow(Window* window) {
  if (!window->vScroll || !window->hScroll) return;
  window->hOffset = 0;
  window->topLine = 0;
  SetUpScrollBars(window);
  PlaceTitle(window);
  const bool active = LooksActive(window);
  if (window->hasVScroll) SyncThumb(window->vScroll.get(), true);
  if (window->hasHScroll) SyncThumb(window->hScroll.get(), false);
  PaintCells(window, window->frame.left, window->frame.top, window->frame.right, window->frame.bottom, active);
}

void WindowDrawLines(Window* window) {
  PaintCells(window, window->frame.left + 1, window->frame.top + 1, window->frame.right - 1, window->frame.bottom - 1,
             LooksActive(window));
}

void WindowDrawFrame(Window* window, bool active) {
  if (!window->vScroll || !window->hScroll) return;
  window->drawnActive = active;
  if (window->hasVScroll) SyncThumb(window->vScroll.get(), true);
  if (window->hasHScroll) SyncThumb(window->hScroll.get(), false);
  PaintFrame(window, active);
}

void WindowLink(Window* window) {
  ScreenBuffer* screen = Screen();
  if (!screen) return;
  ScreenSetRepaintHandler(WindowRepaintRect);
  // A window already listed is taken out first; linking the head a second time would make next
  // point to itself and the repaint walk endless.
  WindowUnlink(window);
  window->next = screen->firstWindow;
  screen->firstWindow = window;
}

void WindowUnlink(Window* window) {
  ScreenBuffer* screen = Screen();
  if (!screen) return;
  // link is the address of the pointer that leads to the current window, so the head and later
  // entries are removed the same way. A window not in the list changes nothing.
  for (Window** link = &screen->firstWindow; *link; link = &(*link)->next) {
    if (*link == window) {
      *link = window->next;
      window->next = nullptr;
      return;
    }
  }
}

std::optional<FocusExit> WindowHandleKey(Window* window, KeyCode key) {
  if (!window->vScroll || !window->hScroll) return std::nullopt;
  switch (key) {
    case Key::kTab:
      return FocusExit::Tab;
    case Key::kF10:
      return FocusExit::F10;
    case Key::kUp:
    case Key::kDown:
    case Key::kPageUp:
    case Key::kPageDown:
      MoveVertical(window, KeyScan(key));
      break;
    case Key::kRight:
      if (window->hasHScroll) SetOffset(window, window->hOffset + 1);
      break;
    case Key::kLeft:
      // At offset 0 the unsigned subtraction would wrap to a huge value, which SetOffset would
      // clamp to the right end.
      if (window->hasHScroll && window->hOffset > 0) SetOffset(window, window->hOffset - 1);
      break;
    case Key::kHome:
    case Key::kEnd:
    case Key::Function(5):
    case Key::Function(6):
      if (window->header && window->hasHScroll) ColumnJump(window, KeyScan(key));
      break;
    default:
      break;
  }
  return std::nullopt;
}

void WindowSelectLine(Window* window, uint32_t line) {
  if (!window->vScroll || !window->hScroll || window->lineCount == 0 || window->selectedRow < 0) return;
  const uint32_t page = PageRows(window);
  if (page == 0) return;
  line = std::min(line, window->lineCount - 1);
  uint32_t top = window->topLine;
  if (line < top) top = line;
  else if (line >= top + page) top = line - page + 1;
  top = std::min(top, window->lineCount - page);
  const bool scrolled = top != window->topLine;
  window->topLine = top;
  window->selectedRow = static_cast<int32_t>(line - top);
  WindowDrawLines(window);
  if (scrolled && window->hasVScroll) MoveThumb(window, true, window->topLine, window->lineCount);
}

// Escape does not end this loop, because WindowHandleKey ignores it.
FocusExit WindowDefaultHandler(Window* window) {
  for (;;) {
    const KeyEvent event = Keyboard().Next();
    // The keys go back to the menu, which ends or lays the screen out anew.
    if (event.type != KeyEvent::Type::Key) return FocusExit::F10;
    if (const std::optional<FocusExit> exit = WindowHandleKey(window, event.key)) return *exit;
  }
}

// Paints just the frame on entry and exit, so the lines must already be on the screen from
// WindowShow. Escape is tested before WindowHandleKey, which would ignore it.
FocusExit WindowRunModal(Window* window) {
  WindowDrawFrame(window, true);
  std::optional<FocusExit> exit;
  while (!exit) {
    const KeyCode key = KeyRead();
    exit = key == Key::kEscape ? FocusExit::Back : WindowHandleKey(window, key);
  }
  WindowDrawFrame(window, false);
  return *exit;
}

// WindowLink installs this as the screen's repaint handler, so a window that was not linked is not
// restored. Windows clear of the rectangle are skipped, and PaintCells clips the rest.
void WindowRepaintRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const ScreenBuffer* screen = Screen();
  if (!screen) return;
  for (const Window* w = screen->firstWindow; w; w = w->next) {
    if (!w->vScroll || !w->hScroll) continue;
    if (right < static_cast<int64_t>(w->frame.left) || left > static_cast<int64_t>(w->frame.right) ||
        bottom < static_cast<int64_t>(w->frame.top) || top > static_cast<int64_t>(w->frame.bottom))
      continue;
    PaintCells(w, left, top, right, bottom, LooksActive(w));
  }
}
