// Console seam: the text screen the screen layer draws on.
//
// Cells hold code page 437 bytes; colours are the PC's 16 foreground and 8
// background colours. Coordinates are 0-based (x column, y row). Output that
// runs past the last column continues on the next row; cells outside the
// screen are dropped.
#pragma once
#include <cstddef>
#include <cstdint>

class Console {
 public:
  virtual ~Console() = default;
  // Text columns and rows of the current mode.
  virtual void GetTextSize(int32_t& columns, int32_t& rows) = 0;
  // Text mode 3 with 25 rows (high = false) or the most rows the display has.
  virtual void SetTextRows(bool high) = 0;
  // PC video mode number (1, 3, 0x0D, 0x0E, 0x12, 0x102); text mode 3 keeps
  // the rows chosen by SetTextRows.
  virtual void SetVideoMode(int32_t mode) = 0;
  virtual int32_t VideoMode() = 0;
  // Foreground 0..15, background 0..7: the colour of the following output.
  virtual void SetTextColor(uint8_t foreground) = 0;
  virtual void SetBackground(uint8_t background) = 0;
  virtual uint8_t TextColor() = 0;
  virtual uint8_t Background() = 0;
  virtual void MoveTo(int32_t x, int32_t y) = 0;
  // Writes bytes at the text position in the current colours and advances it.
  virtual void Output(const uint8_t* bytes, size_t count) = 0;
  // Whole screen to blanks in the current background; position to (0, 0).
  virtual void Clear() = 0;
  // PC cursor shape: bit 13 (0x2000) hides the cursor.
  virtual void SetCursorShape(uint16_t shape) = 0;
  // Makes everything drawn so far visible.
  virtual void Flush() {}
  // The next Flush writes every cell again, whatever the display shows now
  // (something outside the program spoilt it).
  virtual void Repaint() {}
};

// The console the program draws on: the terminal unless a test replaced it.
Console& TextConsole();
// null restores the terminal.
void SetTextConsole(Console* console);

// The terminal backend (src/platform/linux/terminal_console.cpp). It starts
// the full-screen terminal on the first output, clear or key call;
// size, mode, colour, position and cursor calls before that only record what
// was asked.
Console& TerminalConsole();
// Ends the full-screen terminal if it runs and restores the terminal as it
// was; the next output starts it again. Also runs at exit and on fatal signals.
void TerminalRestore();
// Starts the full-screen terminal now; false, with the reason said once on
// standard error, when there is none (not a terminal, unknown TERM). The
// interactive run calls it first: without a terminal nobody could see or
// answer it.
bool TerminalOpen();
// True while the full-screen terminal runs.
bool TerminalActive();

// The PC video modes the program knows: the size a mode is asked for by
// (text columns and rows, or pixels in the graphics modes) and its text cells
// (8 x 8 in the 200-line modes, else 8 x 16).
struct VideoMode {
  int32_t number;
  int32_t width, height;  // as asked for
  int32_t columns, rows;  // text cells; mode 3 with 25 rows
};
inline constexpr int32_t kVideoModeText = 3;  // 80 x 25 colour text
// The mode asked for by its size, or null.
const VideoMode* VideoModeBySize(int32_t width, int32_t height);

// Text columns and rows of a PC video mode; false for a mode number not in
// the table.
bool VideoModeTextSize(int32_t mode, int32_t& columns, int32_t& rows);
