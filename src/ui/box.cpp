/*
 * Draws boxes straight onto the text screen and runs the modal dialog loop on top of them. Small
 * primitives for lines, frames, shadows and buttons feed DrawBox, which both the message box and
 * the text box use after centring themselves on the screen. The message box then reads keys until
 * a choice is made and restores the area it covered. The text box returns at once and hands its
 * corners to the caller, who has to restore that area later. Labels and the please-wait corners
 * live in one shared state.
 */
#include "ui/box.h"

#include <algorithm>

#include "base/wide.h"
#include "ui/colors.h"
#include "ui/glyph.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

const uint8_t FrameSingle[8] = {Glyph::kTopLeft,    Glyph::kTopRight,   Glyph::kBottomLeft, Glyph::kBottomRight,
                                Glyph::kHorizontal, Glyph::kVertical,   Glyph::kTeeRight,   Glyph::kTeeLeft};
const uint8_t FrameDouble[8] = {Glyph::kDoubleTopLeft,    Glyph::kDoubleTopRight, Glyph::kDoubleBottomLeft,
                                Glyph::kDoubleBottomRight, Glyph::kDoubleHorizontal, Glyph::kDoubleVertical,
                                Glyph::kDoubleTeeRight,   Glyph::kDoubleTeeLeft};

namespace {

// Longest text staged in a local buffer; the buffers have one more cell for the terminator.
constexpr size_t kMaxText = 255;
constexpr uint8_t kMarkSelectedLeft = Glyph::kPointerRight;
constexpr uint8_t kMarkSelectedRight = Glyph::kPointerLeft;

const char16_t kBuiltInOk[] = u" OK ";
const char16_t kBuiltInCancel[] = u" Cancel ";
const char16_t kBuiltInPleaseWait[] = u" Please wait... ";

DialogTextTable BuiltInTexts() {
  // The initialisers follow the member order of DialogTextTable, so a reordering there has to be
  // repeated here.
  return DialogTextTable{FrameSingle, FrameDouble, kBuiltInOk, kBuiltInCancel, kBuiltInPleaseWait};
}

// Corners of the please-wait box on the screen, if one is shown.
struct PleaseWaitCorners {
  bool shown = false;
  int32_t topLeft[2] = {0, 0};
  int32_t bottomRight[2] = {0, 0};
};

// The dialogs' shared state: their texts and the please-wait box shown.
struct DialogState {
  DialogTextTable texts = BuiltInTexts();
  PleaseWaitCorners pleaseWait;
};

DialogState& Dialogs() {
  // Built on the first call, so the texts are ready even for a caller that runs during static
  // initialisation.
  static DialogState state;
  return state;
}

int32_t Len(const char16_t* text) { return text ? static_cast<int32_t>(WideLength(text)) : 0; }

// Width of the widest text, title included. A null title, a null array or a null line counts as
// zero.
int32_t Longest(const char16_t* title, const char16_t* const* lines, uint16_t count) {
  int32_t w = Len(title);
  for (uint16_t i = 0; i < count; ++i) w = std::max(w, Len(lines ? lines[i] : nullptr));
  return w;
}

// Half of the space left; a box wider than the screen starts at its edge.
int32_t Centre(int64_t space) { return space > 0 ? static_cast<int32_t>(space / 2) : 0; }

// Column of a line of length n between the box edges.
int32_t AlignedX(uint16_t align, int32_t left, int32_t right, int32_t n) {
  // Both edges are frame columns. With left 10, right 30 and n 5, centred text starts at (10 + 1 +
  // 30 - 5) / 2 = 18, right-aligned text at 24, which leaves column 29 blank before the edge, and
  // left-aligned text at 11.
  switch (align) {
    case kAlignCentre: return (left + 1 + right - n) / 2;
    case kAlignRight: return right - n - 1;
    default: return left + 1;
  }
}

void DrawLines(const char16_t* const* lines, uint16_t count, uint16_t align, int32_t left,
               int32_t right, int32_t firstRow, uint8_t attr) {
  for (uint16_t i = 0; i < count; ++i) {
    // A null line still takes its row, so the lines after it keep their places.
    const char16_t* line = lines && lines[i] ? lines[i] : u"";
    ScreenPutText(AlignedX(align, left, right, Len(line)), firstRow + i, line, 0, attr);
  }
}

// The cell of the shadow copy at (x, y) as a byte, a blank outside it.
uint8_t ShadowCopyChar(const ScreenBuffer& b, int32_t x, int32_t y) {
  // The index is computed in 64 bits, so a large y cannot overflow before the range check.
  const int64_t i = static_cast<int64_t>(y) * b.columns + x;
  if (!b.cells || i < 0 || i >= static_cast<int64_t>(b.cellCount)) return ' ';
  return static_cast<uint8_t>(b.cells[i] & 0xFF);
}

}  // namespace

BoxKey MessageBoxKey(KeyCode key) {
  // The box reads a key as its scan code, or as its character when it has
  // none, into one number; the numbers that fold together are listed here.
  switch (key) {
    case Key::kRight:
    case Key::Char(3):  // Ctrl+C
      return BoxKey::Right;
    case Key::kLeft:
    case Key::Char(4):  // Ctrl+D
      return BoxKey::Left;
    case Key::kTab:
    case Key::kPageUp:
      return BoxKey::Tab;
    case Key::kEnter:
    case Key::Function(3):
    case Key::kSpace:
      return BoxKey::Choose;
    case Key::kEscape:
    case Key::Char(23):  // Ctrl+W
      return BoxKey::Escape;
    default:
      return BoxKey::None;
  }
}

DialogTextTable& DialogTexts() { return Dialogs().texts; }

// The table holds strings of its own, so the caller's buffers may go away after the call.
void DialogTextsSet(const char16_t* ok, const char16_t* cancel, const char16_t* pleaseWait) {
  DialogTextTable& texts = DialogTexts();
  if (ok && *ok) texts.ok = ok;
  if (cancel && *cancel) texts.cancel = cancel;
  if (pleaseWait && *pleaseWait) texts.pleaseWait = pleaseWait;
}

// Replaces the whole state, the please-wait corners too: a box still on the screen is forgotten,
// and a later PleaseWait(false) does nothing.
void DialogTextsReset() { Dialogs() = DialogState{}; }

// Draws at least two cells, since the first and last characters are put down whatever the length.
// With y 5 and length 4, the first goes to row 5, the middle to rows 6 and 7, and the last to row
// 8.
void DrawVLine(int32_t x, int32_t y, uint32_t pattern, uint32_t length, uint8_t attr) {
  const uint8_t first = pattern & 0xFF, middle = (pattern >> 8) & 0xFF, last = (pattern >> 16) & 0xFF;
  const int32_t rows = ScreenTextSize().rows;
  ScreenPutChar(x, y, first, attr);
  // Rows below the screen show nothing; the loop stops there.
  const int64_t end = std::min<int64_t>(static_cast<int64_t>(y) + length - 1, rows + 1);
  for (int64_t row = static_cast<int64_t>(y) + 1; row < end; ++row) {
    ScreenPutChar(x, static_cast<int32_t>(row), middle, attr);
  }
  ScreenPutChar(x, length >= 2 ? y + static_cast<int32_t>(length) - 1 : y + 1, last, attr);
}

void DrawHLine(int32_t x, int32_t y, uint32_t pattern, uint32_t length, uint8_t attr) {
  const char16_t first = pattern & 0xFF, middle = (pattern >> 8) & 0xFF, last = (pattern >> 16) & 0xFF;
  char16_t text[kMaxText + 1];
  // The lower bound leaves room for both end characters, the upper one keeps the terminator inside
  // text.
  const size_t n = std::clamp<size_t>(length, 2, kMaxText);
  text[0] = first;
  for (size_t i = 1; i + 1 < n; ++i) text[i] = middle;
  text[n - 1] = last;
  text[n] = 0;
  ScreenPutText(x, y, text, 0, attr);
}

void DrawFrame(int32_t left, int32_t top, int32_t right, int32_t bottom, const uint8_t* frame,
               uint8_t attr) {
  // Computed in 64 bits so that extreme corners cannot overflow before they are checked.
  const int64_t h = static_cast<int64_t>(bottom) - top + 1;
  const int64_t inner = static_cast<int64_t>(right) - left - 1;
  if (!frame || h < 0 || inner < 0) return;
  const auto height = static_cast<uint32_t>(std::min<int64_t>(h, UINT32_MAX));
  // The vertical lines bring the corners with them, so the horizontal fills below cover just the
  // columns between: with left 10 and right 20 that is inner = 9, columns 11 to 19.
  DrawVLine(left, top, LinePattern(frame[0], frame[5], frame[2]), height, attr);
  DrawVLine(right, top, LinePattern(frame[1], frame[5], frame[3]), height, attr);
  ScreenFillChar(left + 1, top, frame[4], static_cast<uint32_t>(inner), attr);
  ScreenFillChar(left + 1, bottom, frame[4], static_cast<uint32_t>(inner), attr);
}

// The shadow is an L one cell outside the box, moved one cell right and down: the row below from
// left + 1 to right + 1, and the column beside it from top + 1. Whoever restores the area must
// include that extra row and column.
void DrawShadow(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const TextSize screen = ScreenTextSize();
  const int32_t columns = screen.columns, rows = screen.rows;
  const int32_t lastRow = std::min(bottom, rows);
  const ScreenBuffer* b = Screen();
  // Without a shadow copy to take characters from, the strips are plain blanks.
  if (!b || !b->shadowFromBuffer) {
    const int64_t width = static_cast<int64_t>(right) - left + 1;
    if (width > 0) ScreenFillChar(left + 1, bottom + 1, ' ', static_cast<uint32_t>(width), Colors::kShadow);
    for (int32_t y = top + 1; y <= lastRow; ++y) ScreenPutChar(right + 1, y, ' ', Colors::kShadow);
    return;
  }
  // Both strips are repainted from the windows before their characters are read from the buffer
  // and put back in the shadow colour.
  ScreenRepaintFromWindows(left + 1, bottom + 1, right + 1, bottom + 1);
  ScreenRepaintFromWindows(right + 1, top + 1, right + 1, bottom);
  const int32_t lastColumn = std::min(right + 1, columns);
  for (int32_t x = left + 1; x <= lastColumn; ++x) {
    ScreenPutChar(x, bottom + 1, ShadowCopyChar(*b, x, bottom + 1), Colors::kShadow);
  }
  for (int32_t y = top + 1; y <= lastRow; ++y) {
    ScreenPutChar(right + 1, y, ShadowCopyChar(*b, right + 1, y), Colors::kShadow);
  }
}

void DrawBox(int32_t left, int32_t top, int32_t right, int32_t bottom, const char16_t* title,
             const uint8_t* frame, uint8_t frameAttr, uint8_t fillAttr, bool shadow) {
  // The fill covers the whole rectangle, so it has to come before the frame, and the title comes
  // after the frame because it overwrites part of the top edge.
  ScreenFillRect(left, top, right, bottom, fillAttr);
  if (frame) DrawFrame(left, top, right, bottom, frame, frameAttr);
  if (title) ScreenPutText((left + right - Len(title)) / 2, top, title, 0, frameAttr);
  if (shadow) DrawShadow(left, top, right, bottom);
}

// The marks or blanks around the label make the button two cells wider than its text. The width is
// the same in both states, so a redraw covers the old button exactly.
void DrawButton(int32_t x, int32_t y, const char16_t* text, uint8_t attr, bool selected) {
  char16_t staged[kMaxText + 1];
  size_t n = 0;
  staged[n++] = selected ? kMarkSelectedLeft : u' ';
  // Stops at 253 label characters, leaving one cell for the right mark and one for the terminator.
  for (const char16_t* p = text ? text : u""; *p && n < kMaxText - 1; ++p) staged[n++] = *p;
  staged[n++] = selected ? kMarkSelectedRight : u' ';
  staged[n] = 0;
  ScreenPutText(x, y, staged, 0, attr);
}

int32_t MessageBox(const char16_t* title, const char16_t* const* lines, uint16_t count,
                   uint16_t align, const uint8_t* frame, uint8_t frameAttr, uint8_t textAttr,
                   bool shadow, int32_t buttons) {
  ScreenSetMirroring(false);
  const DialogTextTable& texts = DialogTexts();
  const int32_t okLength = static_cast<int32_t>(texts.ok.size());
  const int32_t cancelLength = static_cast<int32_t>(texts.cancel.size());
  int32_t w = Longest(title, lines, count);
  // Room for both labels, the four mark cells, the gap of two between the buttons and two spare
  // cells.
  if (buttons == kButtonsOkCancel) w = std::max(w, okLength + cancelLength + 8);

  const TextSize screen = ScreenTextSize();
  const int32_t columns = screen.columns, rows = screen.rows;
  const int32_t margin = frame ? 4 : 0;
  // With 80 columns, w 20 and a frame, left is (80 - 20 - 4) / 2 = 28 and right is 52.
  const int32_t left = Centre(static_cast<int64_t>(columns) - w - margin);
  const int32_t right = left + w + margin;
  // The height beyond the text rows must be the same here and in bottom, or the box is off centre.
  // With 25 rows, 3 lines and a frame, top is 8 and bottom 16; the text takes rows 10 to 12 and
  // the buttons row 14.
  const int32_t top = Centre(static_cast<int64_t>(rows) - count - (frame ? 5 : 4));
  const int32_t bottom = top + count + (frame ? 5 : 4);

  DrawBox(left, top, right, bottom, title, frame, frameAttr, textAttr, shadow);
  DrawLines(lines, count, align, left, right, top + (frame || title ? 2 : 1), textAttr);

  const int32_t buttonRow = bottom - 2;
  const int32_t m = left + 1;
  // The 4 is two marks for OK plus the gap of two. With left 28, right 52 and labels of 4 and 8
  // characters, okX is (29 + 52 - 16) / 2 = 32 and cancelX is 40.
  const int32_t okX = buttons == kButtonsOkCancel ? (m + right - (okLength + cancelLength + 4)) / 2
                                                  : (m + right - (okLength + 2)) / 2;
  const int32_t cancelX = buttons == kButtonsOkCancel ? okX + okLength + 4
                                                      : (m + right - cancelLength) / 2;
  // A box with Cancel alone starts on Cancel, so that Choose returns kChoiceCancel there.
  bool okCurrent = buttons != kButtonsCancel;
  auto drawButtons = [&] {
    if (buttons == kButtonsOk || buttons == kButtonsOkCancel) {
      DrawButton(okX, buttonRow, texts.ok.c_str(), okCurrent ? Colors::kButtonSelected : Colors::kButton,
                 okCurrent);
    }
    if (buttons == kButtonsCancel || buttons == kButtonsOkCancel) {
      DrawButton(cancelX, buttonRow, texts.cancel.c_str(),
                 okCurrent ? Colors::kButton : Colors::kButtonSelected, !okCurrent);
    }
  };
  drawButtons();

  // Zero means no choice yet; both results are nonzero, so either one ends the loop.
  int32_t choice = 0;
  while (choice == 0) {
    switch (MessageBoxKey(KeyRead())) {
      case BoxKey::Right:
        if (buttons == kButtonsOkCancel && okCurrent) {
          okCurrent = false;
          drawButtons();
        }
        break;
      case BoxKey::Left:
        if (buttons == kButtonsOkCancel && !okCurrent) {
          okCurrent = true;
          drawButtons();
        }
        break;
      case BoxKey::Tab:
        if (buttons == kButtonsOkCancel) {
          okCurrent = !okCurrent;
          drawButtons();
        }
        break;
      case BoxKey::Choose:
        choice = okCurrent ? kChoiceOk : kChoiceCancel;
        break;
      // Gives Cancel even in a box that shows just the OK button.
      case BoxKey::Escape:
        choice = kChoiceCancel;
        break;
      case BoxKey::None:
        break;
    }
  }
  // One more column and row when there is a shadow, which lies outside the box edges.
  ScreenRestoreRect(left, top, right + (shadow ? 1 : 0), bottom + (shadow ? 1 : 0));
  return choice;
}

int32_t ErrorBox(const char16_t* title, const char16_t* const* lines, uint16_t count) {
  return MessageBox(title, lines, count, kAlignCentre, FrameSingle, Colors::kErrorFrame, Colors::kErrorText,
                    true, kButtonsOk);
}

int32_t TextBox(const char16_t* title, const char16_t* const* lines, uint16_t count,
                uint16_t align, const uint8_t* frame, uint8_t frameAttr, uint8_t textAttr,
                bool shadow, uint32_t flags, int32_t topLeft[2], int32_t bottomRight[2]) {
  ScreenSetMirroring(false);
  const int32_t firstRowOffset = frame || title ? 2 : 1;
  // Here the corners are input, as an earlier drawing call stored them. Frame and title must be
  // null or not as in that call, because they decide the first text row.
  if (flags & kTextBoxRewrite) {
    const int32_t x0 = topLeft[0] + 1;
    for (uint16_t i = 0; i < count; ++i) {
      const char16_t* line = lines && lines[i] ? lines[i] : u"";
      const int32_t n = Len(line);
      int32_t x = x0;
      // bottomRight includes the shadow column, so these formulas differ from AlignedX yet agree
      // with it for a shadowed box. With left 10, right 30 and n 5 the stored corner is 31, giving
      // (31 + 10 - 5) / 2 = 18 and 31 - 5 - 2 = 24.
      if (align == kAlignCentre) x = (bottomRight[0] + topLeft[0] - n) / 2;
      if (align == kAlignRight) x = bottomRight[0] - n - 2;
      ScreenPutText(x, topLeft[1] + firstRowOffset + i, line, 0, textAttr);
    }
    return count;
  }
  const int32_t w = Longest(title, lines, count);
  const TextSize screen = ScreenTextSize();
  const int32_t columns = screen.columns, rows = screen.rows;
  const int32_t margin = frame ? 4 : 0;
  const int32_t left = Centre(static_cast<int64_t>(columns) - w - margin);
  const int32_t right = left + w + margin;
  const int32_t top = Centre(static_cast<int64_t>(rows) - count - 3);
  const int32_t bottom = top + count + 3;
  DrawBox(left, top, right, bottom, title, frame, frameAttr, textAttr, shadow);
  topLeft[0] = left;
  topLeft[1] = top;
  // Stored with the shadow so that the caller can pass the corners straight to ScreenRestoreRect.
  bottomRight[0] = right + (shadow ? 1 : 0);
  bottomRight[1] = bottom + (shadow ? 1 : 0);
  DrawLines(lines, count, align, left, right, top + firstRowOffset, textAttr);
  return count;
}

void PleaseWait(bool show) {
  // The corners are kept between calls, as the hiding call gets no position of its own.
  PleaseWaitCorners& shown = Dialogs().pleaseWait;
  if (show) {
    const char16_t* line = DialogTexts().pleaseWait.c_str();
    TextBox(nullptr, &line, 1, kAlignCentre, FrameSingle, Colors::kPleaseWaitFrame, Colors::kPleaseWaitText,
            true, 0, shown.topLeft, shown.bottomRight);
    shown.shown = true;
    ScreenFlush();  // the work it stands for reads no keys
    return;
  }
  // Hiding twice, or without a box shown, leaves the screen alone.
  if (!shown.shown) return;
  shown.shown = false;
  ScreenRestoreRect(shown.topLeft[0], shown.topLeft[1], shown.bottomRight[0],
                    shown.bottomRight[1]);
}

// Needs one buffer more than there are line feeds, each long enough for its piece, as no size is
// passed. The input text is cut in place.
int32_t SplitLines(char16_t** buffers, char16_t* text) {
  int32_t count = 0;
  char16_t* start = text;
  for (char16_t* p = text; p && *p; ++p) {
    if (*p != u'\n') continue;
    *p = 0;
    // The line feed is already a terminator here, so the copy ends at this piece.
    WideCopy(buffers[count++], start);
    start = p + 1;
  }
  // The rest after the last line feed is stored even when empty: "a\nb\n" gives three pieces, and
  // a null text gives one empty piece.
  WideCopy(buffers[count++], start ? start : u"");
  return count;
}
