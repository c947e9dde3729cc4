// One-line text editor; its state carries over from one call to the next.
#pragma once
#include <cstdint>

#include "ui/geometry.h"
#include "ui/keyboard.h"

// The editor's state between calls. The caller that owns it keeps it for as
// long as the operator's choice of mode is to stay (the program keeps one
// for all its fields).
struct EditFieldState {
  bool overwriteMode = false;  // false = insert
  bool editResume = false;     // the last call ended on Insert
  uint32_t editCaret = 0;      // caret index in the text
  uint32_t editCaretColumn = 0;
  uint32_t editScroll = 0;     // first visible character
};

// What ended editing.
enum class EditEnd {
  Enter,   // Enter or Ctrl+Enter
  Escape,
  Tab,
  // The mode changed (overwriteMode); the next call goes on where this one
  // stopped.
  Insert,
  F1,
  F5,
  F6,
  Up,
  Down,
};

// The key code the end stands for: the character for Enter (13) and Tab (9),
// the scan code for the others.
int32_t EditEndKey(EditEnd end);

// Edits text (a terminated string in a buffer of capacity units) in the field
// of width cells at `at`; returns what ended editing.
EditEnd EditField(EditFieldState& state, Point at, char16_t* text, uint32_t width, uint32_t capacity,
                  uint8_t fieldAttr, uint8_t selectedAttr);
