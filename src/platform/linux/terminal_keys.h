// Terminal input to keys: the one table from curses key codes and escape
// sequences to KeyCodes, apart from the reading so that it can be tested on
// its own.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/key_source.h"

namespace terminal {

// One unit of input as curses delivers it: a curses key code (KEY_UP, ...)
// or a character (Unicode).
struct Input {
  bool isKeyCode = false;
  uint32_t value = 0;
};

// Gives the next unit when one is already waiting; false when none is.
using NextInput = std::function<bool(Input& input)>;

// The key of the input that starts with `first`. After an Escape the units
// of an escape sequence or an Alt combination are taken from `next`; an
// Escape that nothing follows is the Escape key. Keys the PC keyboard would
// not deliver to the program (F11, F12, Alt and Ctrl combinations, unknown
// sequences) give 0.
KeyCode TranslateInput(Input first, const NextInput& next);

}  // namespace terminal
