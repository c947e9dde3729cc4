// What the viewer's own keys in the table and info windows keep between two
// keys: the context their key handlers work with, held by the AppState.
#pragma once
#include <functional>
#include <string>

#include "platform/key_source.h"

struct ViewerKeys {
  // Ctrl+L in a window: the command loop's repaint of the whole screen.
  std::function<void()> repaint;
  // A note for the status line that the menu bar shows once it has the keys
  // again (its highlight would write over it at once).
  std::u16string statusNote;
  // The table's key loop shows its hint again after the key that follows a
  // note.
  bool noteOnTable = false;
  // The command key (F1, Alt+X, Ctrl+Q) a window handed back with its
  // FocusExit::Back; none: Key::kUnknown.
  KeyCode handedBack = Key::kUnknown;
};
