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

// Edits text (a terminated string in a buffer of capacity units) in the field
// of width cells at (x, y); returns the key that ended editing: 13 Enter,
// 23 Escape, 9 Tab, 7 Insert, or the scan code of F1, F5, F6, Up, Down.
int32_t EditField(int32_t x, int32_t y, char16_t* text, uint32_t width, uint32_t capacity,
                  uint8_t fieldAttr, uint8_t selectedAttr);
