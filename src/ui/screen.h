// The screen layer: every character the interactive program draws goes
// through here. It keeps a shadow copy of the characters written as text so a
// region a pop-up covered can be painted back, and a teletype writer that
// prints inside a scroll region. Colours are attribute bytes (ui/colors.h).
#pragma once
#include <cstdint>

#include "base/error_codes.h"
#include "base/wide_format.h"
#include "ui/colors.h"
#include "ui/geometry.h"

struct Window;

struct ScreenBuffer {
  int32_t regionLeft = 0;    // scroll region of ScreenWrite
  int32_t regionTop = 0;
  int32_t regionRight = 0;
  int32_t regionBottom = 0;
  int32_t columns = 0;       // text size at creation
  int32_t rows = 0;
  int32_t cursorX = 0;       // teletype cursor
  int32_t cursorY = 0;
  int32_t statusX = 1;       // status line
  int32_t statusY = 0;
  char16_t* cells = nullptr;  // shadow characters, index y * columns + x
  uint8_t colour = Colors::kScreen;  // attribute of the last ScreenClear
  uint32_t cellCount = 0;     // (columns + 2) * (rows + 2)
  bool mirroring = true;      // text output is copied into cells
  bool suspended = false;     // copying paused while a pull-down is open
  bool shadowFromBuffer = true;
  Window* firstWindow = nullptr;   // head of the window list
  Window* activeWindow = nullptr;  // the window with the focus
};

// The one buffer, or null before ScreenBufferCreate / after ScreenBufferDestroy.
ScreenBuffer* Screen();

// Repaints a rectangle (inclusive edges) from the window list; installed by
// the window toolkit. null removes it.
using ScreenRepaintHandler = void (*)(int32_t left, int32_t top, int32_t right, int32_t bottom);
void ScreenSetRepaintHandler(ScreenRepaintHandler handler);
// Asks the toolkit to repaint the rectangle when windows are linked and a
// handler is installed; returns false when nothing was repainted that way.
bool ScreenRepaintFromWindows(int32_t left, int32_t top, int32_t right, int32_t bottom);

StatusWord ScreenBufferCreate();
void ScreenBufferDestroy();
void ScreenSetMirroring(bool on);

int32_t ScreenGetTextSize(int32_t out[2]);
// The screen's size in text cells; 80 x 25 when the terminal does not say.
TextSize ScreenTextSize();
StatusWord ScreenSetVideoMode(int32_t width, int32_t height);
int32_t ScreenSetResolution(bool high);
void ScreenShowCursor(bool on);
// Drawing collects on the console and is sent to the terminal once per key
// read (the key loops show what was drawn before they wait). Operations that
// draw and then keep working without reading keys (a progress box, the
// please-wait box) show it now.
void ScreenFlush();
int32_t ScreenSetColor(uint8_t attr);
uint8_t ScreenGetColor();
void ScreenGotoXY(int32_t x, int32_t y);
void ScreenClear(uint8_t attr);

void ScreenPutText(int32_t x, int32_t y, const char16_t* text, uint32_t width, uint8_t attr);
void ScreenPutChar(int32_t x, int32_t y, uint8_t ch, uint8_t attr);
void ScreenFillChar(int32_t x, int32_t y, uint8_t ch, uint32_t count, uint8_t attr);
void ScreenFillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t attr);
void ScreenRestoreRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

// Teletype output at the buffer's cursor; returns max, or 0 when the line was
// already full.
int32_t ScreenWrite(uint8_t attr, const char16_t* text, int32_t max);

// Formatted teletype output at (x, y), at most 127 characters.
inline constexpr int32_t kScreenPrintfMax = 127;
int32_t ScreenWriteAt(int32_t x, int32_t y, uint8_t attr, const char16_t* text);
// In the buffer colour.
template <class... A>
int32_t ScreenPrintfAt(int32_t x, int32_t y, const char16_t* format, const A&... args) {
  char16_t text[kScreenPrintfMax + 1];
  WideFormat(text, sizeof text / sizeof text[0], format, args...);
  const ScreenBuffer* buffer = Screen();
  return ScreenWriteAt(x, y, buffer ? buffer->colour : Colors::kScreen, text);
}
// In the colours last set by any drawing (ScreenGetColor).
template <class... A>
int32_t ScreenPrintfAtColor(int32_t x, int32_t y, const char16_t* format, const A&... args) {
  char16_t text[kScreenPrintfMax + 1];
  WideFormat(text, sizeof text / sizeof text[0], format, args...);
  return ScreenWriteAt(x, y, ScreenGetColor(), text);
}
