// What the main screen keeps between two keys and two commands: the context
// the table and info windows' key handlers work with, and the run's own
// settings of the title row and the file dialog. Held by the AppState.
#pragma once
#include <functional>
#include <string>

#include "platform/key_source.h"

struct MainScreenState {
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
  // The host of a remote BMC, named in the title row (empty: the local BMC).
  std::u16string titleHost;
  // Where the last file dialog of this run ended: the next one starts there.
  std::u16string dialogDirectory;
};
