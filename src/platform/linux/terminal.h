// The full-screen terminal shared by the terminal console and the terminal
// keys. Include after curses.h (only the two terminal backend files do).
#pragma once

namespace terminal {

// Starts the terminal if it is not running; false when there is none
// (standard input or output is not a terminal, or it cannot be set up).
bool Start();
// Shows what was drawn, or the size message while the terminal is too small.
void Refresh();
// After the terminal changed its size.
void OnResize();
// True while the terminal is smaller than the text screen.
bool TooSmall();
// The window keys are read from.
WINDOW* KeyWindow();
// True once SIGINT, SIGTERM or SIGHUP arrived while the terminal ran.
bool QuitRequested();

}  // namespace terminal
