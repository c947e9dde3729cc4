// One-line text editor; its state carries over from one call to the next.
#pragma once
#include <cstdint>

#include "ui/keyboard.h"

struct EditFieldState {
  bool overwriteMode = false;  // false = insert
  bool editResume = false;     // the last call ended on Insert
  uint32_t editCaret = 0;      // caret index in the text
  uint32_t editCaretColumn = 0;
  uint32_t editScroll = 0;     // first visible character
};
EditFieldState& EditState();
// Back to the state at program start.
void EditFieldReset();

// Keys that end editing, as EditField returns them; F1, F5, F6, Up and Down
// end it with their scan codes.
inline constexpr int32_t kEditEndEnter = kCharEnter;    // Enter or Ctrl+Enter
inline constexpr int32_t kEditEndEscape = kScanEscape;
inline constexpr int32_t kEditEndTab = kCharTab;
// The mode changed (overwriteMode); the next call goes on where this one
// stopped.
inline constexpr int32_t kEditEndInsert = kScanInsert;

// Edits text (a terminated string in a buffer of capacity units) in the field
// of width cells at (x, y); returns the key that ended editing.
int32_t EditField(int32_t x, int32_t y, char16_t* text, uint32_t width, uint32_t capacity,
                  uint8_t fieldAttr, uint8_t selectedAttr);
