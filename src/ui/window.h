// Framed list windows: a rectangle of the text screen showing a list of wide
// lines, optionally under a column header, with vertical and horizontal
// scrolling, an optional highlighted line, an active and an inactive look and
// a key loop. Windows save nothing of what lies under them; every window sits
// in one list (in the ScreenBuffer) from which closed pop-ups are repainted.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/error_codes.h"
#include "ui/colors.h"
#include "ui/geometry.h"
#include "ui/keyboard.h"
#include "ui/line_source.h"
#include "ui/scroll_bar.h"

struct Window;

// How a window's key loop handed the focus back.
enum class FocusExit : uint8_t {
  Tab,   // Tab: on to the next window
  F10,   // F10 (also a resize or the end of input): back to the menu bar
  Back,  // Escape in a modal window; a viewer window's own ways back
};

// A window's key loop; what it works on beyond the window it captures.
using WindowKeyHandler = std::function<FocusExit(Window* window)>;

inline constexpr uint32_t kWindowTextUnits = 256;  // blankLine, ruleLine, title
inline constexpr uint32_t kHeaderTitleUnits = 258;
inline constexpr int32_t kWindowNoHighlight = -4;

// The header row and rule of a window with columns.
struct ColumnHeader {
  char16_t titles[kHeaderTitleUnits + 1] = {};
  // Screen column of each column separator with the text unscrolled.
  std::vector<int32_t> separators;
  char16_t ruleLine[kWindowTextUnits] = {};  // 255 rule units, a cross at each separator
};

// The colours of a list window.
struct BoxStyle {
  uint8_t frame = Colors::kWindowFrame;         // frame and text
  uint8_t active = Colors::kWindowActiveFrame;  // the frame while the window has the keys
  uint8_t scroll = Colors::kWindowScrollBar;    // scroll bar tracks
  uint8_t title = Colors::kWindowTitle;
  uint8_t activeTitle = Colors::kWindowActiveTitle;
};

struct Window {
  Rect frame;         // the frame's cells
  uint32_t rows = 0;  // interior rows: frame height - 2
  BoxStyle style;
  uint8_t hasVScroll = 0;
  uint8_t hasHScroll = 0;
  std::unique_ptr<ScrollBar> vScroll;
  std::unique_ptr<ScrollBar> hScroll;
  // The list, asked for every line drawn (WindowSetLines): `lines` points at
  // ownedLines or arrayLines, or is null for none.
  const LineSource* lines = nullptr;
  std::unique_ptr<LineSource> ownedLines;
  PointerLines arrayLines;
  uint32_t hOffset = 0;   // first text column shown
  uint32_t topLine = 0;   // first list line shown
  int32_t selectedRow = kWindowNoHighlight;  // list row of the highlight
  uint32_t lineCount = 0;      // lines->LineCount() when set
  uint32_t maxLineLength = 0;  // the longest line when the last show scrolls sideways
  std::unique_ptr<ColumnHeader> header;
  // A row without a line: blanks, 179 at every column separator.
  char16_t blankLine[kWindowTextUnits + 1] = {};
  Window* next = nullptr;  // window list
  char16_t title[kWindowTextUnits] = {};
  Point titleAt;  // the title's first cell
  WindowKeyHandler keyHandler = nullptr;
  // Last look drawn by WindowDrawFrame: a window drawn active keeps its
  // active look (scroll bars included) until it is drawn inactive.
  bool drawnActive = false;
};

// A frame of at least 8 x 4 cells at non-negative coordinates, else
// kStatusBadGeometry. The list (WindowSetLines) is kept.
StatusWord WindowCreate(Window* window, const Rect& frame, const BoxStyle& style, bool selectable,
                        const char16_t* headerText, WindowKeyHandler keyHandler);
// The same with the corners and the frame, active and scroll bar colours
// one by one (the titles in the default colours).
StatusWord WindowCreate(Window* window, uint32_t left, uint32_t top, uint32_t right,
                        uint32_t bottom, bool selectable, const char16_t* headerText,
                        uint8_t frameAttr, uint8_t activeAttr, uint8_t scrollAttr,
                        WindowKeyHandler keyHandler);
StatusWord WindowSetColumns(Window* window, uint32_t count, const uint32_t* widths);
void WindowDestroy(Window* window);

// What the window lists from now on (the previous list is let go). Drawn at
// the next show.
void WindowSetLines(Window* window, std::unique_ptr<LineSource> source);
void WindowClearLines(Window* window);
// The caller's array of `count` lines, shown as they are, never copied.
void WindowSetLines(Window* window, const char16_t* const* lines, uint32_t count);

void WindowShow(Window* window);
void WindowDrawLines(Window* window);
void WindowDrawFrame(Window* window, bool active);

// Window list in the ScreenBuffer: link at the head, unlink from anywhere.
void WindowLink(Window* window);
void WindowUnlink(Window* window);

// The key moves the window's view, or hands the focus back (Tab, F10);
// none when it was handled or ignored.
std::optional<FocusExit> WindowHandleKey(Window* window, KeyCode key);
// Puts the highlight on list line `line` (the last one when past the end),
// scrolling the least that shows it, and draws the lines.
void WindowSelectLine(Window* window, uint32_t line);
// Reads key events until WindowHandleKey hands the focus back: Tab or F10
// (F10 also for a resize or the end of input).
FocusExit WindowDefaultHandler(Window* window);
// Active look while it runs: Tab, F10, or Back on Escape (which a resize or
// the end of input reads as).
FocusExit WindowRunModal(Window* window);

// Repaints every window cell inside the rectangle (inclusive) exactly as the
// windows' full drawing shows it.
void WindowRepaintRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

// Sets a scroll bar's position for `index` in 0..total-span-1 (the thumb
// lands on the last cell exactly when the end is shown); the caller then
// moves the thumb. Nothing happens when there is nothing to scroll.
void ScrollThumbTo(ScrollBar* bar, uint32_t index, uint32_t total);
