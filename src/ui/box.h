// Frames, lines, shadows, boxes, buttons, and the message, text and
// please-wait boxes built on them.
#pragma once
#include <cstdint>
#include <string>

#include "platform/key_source.h"

// Frame characters (code page 437): top-left, top-right, bottom-left,
// bottom-right, horizontal, vertical, left tee, right tee.
extern const uint8_t FrameSingle[8];
extern const uint8_t FrameDouble[8];

// The shared dialog texts; the labels are the built-in ones until
// DialogTextsSet replaces them from the string file.
struct DialogTextTable {
  const uint8_t* frameSingle;
  const uint8_t* frameDouble;
  std::u16string ok;
  std::u16string cancel;
  std::u16string pleaseWait;
};
DialogTextTable& DialogTexts();
// A null or empty text keeps the current one.
void DialogTextsSet(const char16_t* ok, const char16_t* cancel, const char16_t* pleaseWait);
// Back to the built-in labels.
void DialogTextsReset();

// Text alignment inside boxes.
inline constexpr uint16_t kAlignLeft = 0;
inline constexpr uint16_t kAlignCentre = 1;
inline constexpr uint16_t kAlignRight = 2;

// Message box button sets and results.
inline constexpr int32_t kButtonsOk = 1;
inline constexpr int32_t kButtonsCancel = 2;
inline constexpr int32_t kButtonsOkCancel = 3;
inline constexpr int32_t kChoiceOk = 1;
inline constexpr int32_t kChoiceCancel = 2;

// TextBox flag: only rewrite the lines of a box drawn before.
inline constexpr uint32_t kTextBoxRewrite = 4;

// Line pattern: first character bits 0-7, middle 8-15, last 16-23.
constexpr uint32_t LinePattern(uint8_t first, uint8_t middle, uint8_t last) {
  return static_cast<uint32_t>(first) | (static_cast<uint32_t>(middle) << 8) |
         (static_cast<uint32_t>(last) << 16);
}

void DrawFrame(int32_t left, int32_t top, int32_t right, int32_t bottom, const uint8_t* frame,
               uint8_t attr);
void DrawVLine(int32_t x, int32_t y, uint32_t pattern, uint32_t length, uint8_t attr);
void DrawHLine(int32_t x, int32_t y, uint32_t pattern, uint32_t length, uint8_t attr);
void DrawShadow(int32_t left, int32_t top, int32_t right, int32_t bottom);
void DrawBox(int32_t left, int32_t top, int32_t right, int32_t bottom, const char16_t* title,
             const uint8_t* frame, uint8_t frameAttr, uint8_t fillAttr, bool shadow);
void DrawButton(int32_t x, int32_t y, const char16_t* text, uint8_t attr, bool selected);

// What a key does in the message box. The box has always read a key as one
// number (its scan code, else its character), so keys whose numbers meet act
// alike: Page Up (scan 9) as Tab, F3 (scan 13) as Enter, Ctrl+C (3) as Right,
// Ctrl+D (4) as Left and Ctrl+W (23) as Escape.
enum class BoxKey : uint8_t { None, Right, Left, Tab, Choose, Escape };
BoxKey MessageBoxKey(KeyCode key);

// Modal; 1 when OK is chosen, 2 on Cancel or Escape.
int32_t MessageBox(const char16_t* title, const char16_t* const* lines, uint16_t count,
                   uint16_t align, const uint8_t* frame, uint8_t frameAttr, uint8_t textAttr,
                   bool shadow, int32_t buttons);
int32_t ErrorBox(const char16_t* title, const char16_t* const* lines, uint16_t count);
// Draws and returns at once; topLeft/bottomRight get the corners covered
// (the shadow included). With kTextBoxRewrite only the lines are rewritten
// inside the given corners.
int32_t TextBox(const char16_t* title, const char16_t* const* lines, uint16_t count,
                uint16_t align, const uint8_t* frame, uint8_t frameAttr, uint8_t textAttr,
                bool shadow, uint32_t flags, int32_t topLeft[2], int32_t bottomRight[2]);
void PleaseWait(bool show);

// Cuts text at each line feed (replaced by a terminator) into the caller's
// buffers; returns the number of pieces.
int32_t SplitLines(char16_t** buffers, char16_t* text);
