// The console on a terminal, through ncursesw.
//
// The text screen lives in a pad of the mode's size, shown at the top left of
// the terminal; a terminal smaller than the pad shows a size message instead
// and the pad comes back when it is large enough. Cells are code page 437
// bytes shown as their Unicode glyphs; colours are the PC's 16 foreground and
// 8 background colours as colour pairs.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "base/cp437.h"
#include "platform/console.h"
#include "platform/std_output.h"
#include "platform/linux/terminal.h"

namespace {

// Low resolution is 80 columns by the terminal's rows, 24 or 25; high
// resolution the whole terminal, at least 80 x 24.
constexpr int32_t kLowColumns = 80;
constexpr int32_t kLowRows = 25;
constexpr int32_t kMinRows = 24;
constexpr int32_t kMaxColumns = 255;
constexpr int32_t kMaxRows = 200;
constexpr uint16_t kCursorHiddenBit = 0x2000;

// PC colour index (0..7) to the curses colour number.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

enum class Palette { Mono, Eight, Sixteen };

// Fatal and terminating signals after which the terminal is restored.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                            SIGBUS, SIGFPE,  SIGILL, SIGABRT};
// Of those, the ones that ask the program to end: the key reads end instead,
// so the program leaves its screen the way it always does.
constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t g_quitRequested = 0;

struct TerminalState {
  bool started = false;  // curses set up and the screen in full-screen mode
  bool ended = false;    // set up once, then restored (endwin)
  bool failed = false;   // no terminal to start
  bool atexitDone = false;
  bool handlersInstalled = false;
  SCREEN* screen = nullptr;
  WINDOW* pad = nullptr;
  Palette palette = Palette::Mono;
  bool hasDim = false;  // the terminal can show dim text
  bool canHideCursor = false;
  bool high = false;
  int32_t mode = 3;
  int32_t columns = kLowColumns;
  int32_t rows = kLowRows;
  uint8_t foreground = 7;
  uint8_t background = 0;
  int32_t x = 0;
  int32_t y = 0;
  uint16_t cursorShape = 0x0607;
  wchar_t glyphs[256] = {};
  struct sigaction previous[sizeof kSignals / sizeof kSignals[0]] = {};
};

TerminalState g_term;

void BuildGlyphs() {
  for (int b = 0; b < 256; ++b) {
    wchar_t w = static_cast<wchar_t>(Cp437ToUnicode(static_cast<uint8_t>(b)));
    // Anything the terminal would not show in exactly one cell becomes '?'.
    if (wcwidth(w) != 1) w = L'?';
    g_term.glyphs[b] = w;
  }
}

void ChooseLocale() {
  setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset && (strcmp(codeset, "UTF-8") == 0 || strcmp(codeset, "utf8") == 0)) return;
  // Terminals today speak UTF-8 even where the locale is left at "C"
  // (sudo, a bare SSH session); the box glyphs need it.
  if (!setlocale(LC_CTYPE, "C.UTF-8")) setlocale(LC_CTYPE, "C.utf8");
}

short PairOf(uint8_t foreground, uint8_t background) {
  if (g_term.palette == Palette::Sixteen) return static_cast<short>(1 + background * 16 + foreground);
  // 64 pairs leave no room beside pair 0: light grey on black, the most
  // common cell, takes the terminal's default pair.
  return static_cast<short>(background * 8 + ((foreground & 7) ^ 7));
}

void SetUpColours() {
  g_term.palette = Palette::Mono;
  g_term.hasDim = (term_attrs() & WA_DIM) != 0;
  if (!has_colors() || start_color() != OK) return;
  if (COLORS >= 16 && COLOR_PAIRS >= 129) {
    g_term.palette = Palette::Sixteen;
    // No cell uses pair 0 here: let it be the terminal's own colours, so
    // that the reset after every update is not followed by colours.
    use_default_colors();
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    g_term.palette = Palette::Eight;
  } else {
    return;
  }
  const int foregrounds = g_term.palette == Palette::Sixteen ? 16 : 8;
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < foregrounds; ++fg) {
      const short pair = PairOf(static_cast<uint8_t>(fg), static_cast<uint8_t>(bg));
      if (pair == 0) continue;
      const short fore = static_cast<short>(kCursesColour[fg & 7] + (fg >= 8 ? 8 : 0));
      init_pair(pair, fore, kCursesColour[bg]);
    }
  }
}

// Without colours the looks are told apart by video attributes: the light
// backgrounds (cyan, brown, light grey: menus, dialogs, the selected line)
// are reverse, the dark ones (black, blue, red, magenta: the work area, the
// current menu item, the selected button) plain; a bright or coloured text
// on a dark background (titles, the active frame) is bold, dark grey (a
// disabled item) dim, or plain where the terminal has no dim.
constexpr bool LightBackground(uint8_t background) { return background == 3 || background == 6 || background == 7; }
constexpr uint8_t kDarkGrey = 8;

attr_t MonoAttrs(uint8_t foreground, uint8_t background) {
  attr_t attrs = A_NORMAL;
  const bool light = LightBackground(background);
  if (foreground == kDarkGrey) {
    if (g_term.hasDim) return (light ? A_REVERSE : A_NORMAL) | A_DIM;
    return A_NORMAL;  // out of the reverse of its menu
  }
  if (light) attrs |= A_REVERSE;
  const bool bright = foreground > kDarkGrey;
  const bool coloured = foreground >= 1 && foreground <= 6;
  if (bright || (coloured && !light)) attrs |= A_BOLD;
  return attrs;
}

void Cell(cchar_t& cell, uint8_t ch, uint8_t foreground, uint8_t background) {
  wchar_t text[2] = {g_term.glyphs[ch], 0};
  attr_t attrs = A_NORMAL;
  short pair = 0;
  switch (g_term.palette) {
    case Palette::Sixteen:
      pair = PairOf(foreground, background);
      break;
    case Palette::Eight:
      // Each colour as its nearest of the eight: a bright one as its base
      // colour in bold (dark grey as bold black), black as black.
      pair = PairOf(foreground, background);
      if (foreground >= 8) attrs |= A_BOLD;
      break;
    case Palette::Mono:
      attrs = MonoAttrs(foreground, background);
      break;
  }
  setcchar(&cell, text, attrs, pair, nullptr);
}

void ApplyCursor() {
  if (g_term.started) curs_set((g_term.cursorShape & kCursorHiddenBit) ? 0 : 1);
}

// Terminal size without starting curses.
bool QueryTerminalSize(int32_t& columns, int32_t& rows) {
  winsize ws{};
  for (int fd : {STDOUT_FILENO, STDIN_FILENO, STDERR_FILENO}) {
    if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      columns = ws.ws_col;
      rows = ws.ws_row;
      return true;
    }
  }
  return false;
}

// The text size for the mode and resolution asked for.
void ComputeTextSize() {
  int32_t columns = kLowColumns, rows = kLowRows;
  if (g_term.mode == 3) {
    int32_t c = 0, r = 0;
    if (g_term.started) {
      c = COLS;
      r = LINES;
    } else if (!QueryTerminalSize(c, r)) {
      c = kLowColumns;
      r = kLowRows;
    }
    if (g_term.high) {
      columns = std::clamp(c, kLowColumns, kMaxColumns);
      rows = std::clamp(r, kMinRows, kMaxRows);
    } else {
      rows = std::clamp(r, kMinRows, kLowRows);
    }
  } else {
    VideoModeTextSize(g_term.mode, columns, rows);
  }
  g_term.columns = columns;
  g_term.rows = rows;
}

void BlankPad() {
  cchar_t blank;
  Cell(blank, ' ', g_term.foreground, g_term.background);
  wbkgrndset(g_term.pad, &blank);
  werase(g_term.pad);
}

void MakePad() {
  if (!g_term.started) return;
  if (g_term.pad) delwin(g_term.pad);
  g_term.pad = newpad(g_term.rows, g_term.columns);
  if (g_term.pad) {
    keypad(g_term.pad, TRUE);
    BlankPad();
  }
  werase(stdscr);
  wnoutrefresh(stdscr);
}

void RestoreSignalHandlers() {
  if (!g_term.handlersInstalled) return;
  g_term.handlersInstalled = false;
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
    sigaction(kSignals[i], &g_term.previous[i], nullptr);
  }
}

void RestoreNow() {
  if (g_term.started) {
    g_term.started = false;
    g_term.ended = true;
    curs_set(1);
    endwin();
  }
  RestoreSignalHandlers();
  HoldProcessOutput(false);
}

// Restores the terminal, then lets the signal do what it did before
// (usually end the process) once this handler returns.
void OnFatalSignal(int sig) {
  RestoreNow();
  raise(sig);
}

void OnQuitSignal(int) { g_quitRequested = 1; }

bool IsQuitSignal(int sig) {
  for (int q : kQuitSignals)
    if (q == sig) return true;
  return false;
}

void InstallSignalHandlers() {
  if (g_term.handlersInstalled) return;
  g_term.handlersInstalled = true;
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
    struct sigaction now {};
    sigaction(kSignals[i], nullptr, &g_term.previous[i]);
    if (g_term.previous[i].sa_handler == SIG_IGN) continue;  // e.g. SIGHUP under nohup
    // No SA_RESTART: a quit signal interrupts the blocking key read.
    now.sa_handler = IsQuitSignal(kSignals[i]) ? OnQuitSignal : OnFatalSignal;
    sigemptyset(&now.sa_mask);
    now.sa_flags = 0;
    sigaction(kSignals[i], &now, nullptr);
  }
}

void AtExit() { RestoreNow(); }

class TerminalConsoleImpl : public Console {
 public:
  void GetTextSize(int32_t& columns, int32_t& rows) override {
    columns = g_term.columns;
    rows = g_term.rows;
  }
  void SetTextRows(bool high) override {
    g_term.high = high;
    Remode();
  }
  void SetVideoMode(int32_t mode) override {
    int32_t c = 0, r = 0;
    if (!VideoModeTextSize(mode, c, r)) return;
    g_term.mode = mode;
    Remode();
  }
  int32_t VideoMode() override { return g_term.mode; }
  void SetTextColor(uint8_t foreground) override { g_term.foreground = foreground & 0x0F; }
  void SetBackground(uint8_t background) override { g_term.background = background & 0x07; }
  uint8_t TextColor() override { return g_term.foreground; }
  uint8_t Background() override { return g_term.background; }
  void MoveTo(int32_t x, int32_t y) override {
    g_term.x = x;
    g_term.y = y;
  }
  void Output(const uint8_t* bytes, size_t count) override {
    if (!terminal::Start() || !g_term.pad) return;
    for (size_t i = 0; i < count; ++i) {
      if (g_term.x >= 0 && g_term.x < g_term.columns && g_term.y >= 0 && g_term.y < g_term.rows) {
        cchar_t cell;
        Cell(cell, bytes[i], g_term.foreground, g_term.background);
        mvwadd_wch(g_term.pad, g_term.y, g_term.x, &cell);
      }
      if (++g_term.x >= g_term.columns && g_term.y >= 0 && g_term.y < g_term.rows - 1) {
        g_term.x = 0;
        ++g_term.y;
      }
    }
  }
  void Clear() override {
    g_term.x = g_term.y = 0;
    if (!terminal::Start() || !g_term.pad) return;
    BlankPad();
  }
  void SetCursorShape(uint16_t shape) override {
    g_term.cursorShape = shape;
    ApplyCursor();  // or when the terminal starts
  }
  void Flush() override {
    if (g_term.started) terminal::Refresh();
  }
  void Repaint() override {
    if (g_term.started) clearok(curscr, TRUE);
  }

 private:
  static void Remode() {
    const int32_t columns = g_term.columns, rows = g_term.rows;
    ComputeTextSize();
    if (g_term.started && (columns != g_term.columns || rows != g_term.rows || !g_term.pad)) MakePad();
  }
};

TerminalConsoleImpl g_terminalConsole;
Console* g_console = &g_terminalConsole;

}  // namespace

namespace {

// The size message, wrapped at blanks so that a narrow terminal shows it
// whole; a size such as "80 x 25" stays on one line.
void ShowSizeMessage() {
  werase(stdscr);
  char needed[32], actual[32];
  snprintf(needed, sizeof needed, "%d x %d;", g_term.columns, g_term.rows);
  snprintf(actual, sizeof actual, "%d x %d.", COLS, LINES);
  const char* const words[] = {"This", "screen", "needs", "a",      "terminal", "of",
                               "at",   "least",  needed,  "this",   "one",      "is",
                               actual, "Enlarge", "the",  "window", "to",       "continue."};
  int row = 0, column = 0;
  for (const char* word : words) {
    const int length = static_cast<int>(strlen(word));
    if (column > 0 && column + 1 + length > COLS) {
      ++row;
      column = 0;
    }
    if (row >= LINES) break;
    if (column > 0) mvwaddch(stdscr, row, column++, ' ');
    mvwaddnstr(stdscr, row, column, word, std::max(COLS - column, 0));
    column += length;
  }
}

// Ctrl+Q (and Ctrl+S) reach the program as keys instead of starting and
// stopping the output; the shell's mode, saved by curses, comes back at the end.
void ProgramKeysNotFlowControl() {
  termios mode{};
  if (tcgetattr(STDIN_FILENO, &mode) != 0) return;
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON);
  if (tcsetattr(STDIN_FILENO, TCSANOW, &mode) == 0) def_prog_mode();
}

bool HasString(const char* capability) {
  char name[16];
  snprintf(name, sizeof name, "%s", capability);
  const char* text = tigetstr(name);
  return text != nullptr && text != reinterpret_cast<const char*>(-1) && *text != 0;
}

// The terminal can put text at a position: it has cursor addressing.
bool CanPlaceText() { return HasString("cup"); }

}  // namespace

namespace terminal {

bool Start() {
  if (g_term.started) return true;
  if (g_term.failed) return false;
  if (g_term.ended) {
    // Back from TerminalRestore: curses resumes on the next refresh.
    g_term.started = true;
    g_term.ended = false;
    HoldProcessOutput(true);
    InstallSignalHandlers();
    clearok(curscr, TRUE);
    ApplyCursor();
    Refresh();
    return true;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    g_term.failed = true;
    fprintf(stderr, "kestrix: the interactive screen needs a terminal on standard input and output\n");
    return false;
  }
  ChooseLocale();
  BuildGlyphs();
  // Our handlers go in first so that curses leaves these signals to us.
  InstallSignalHandlers();
  g_term.screen = newterm(nullptr, stdout, stdin);
  if (g_term.screen && !CanPlaceText()) {
    // A terminal that cannot move its cursor (TERM=dumb) would show nothing.
    endwin();
    delscreen(g_term.screen);
    g_term.screen = nullptr;
  }
  if (!g_term.screen) {
    g_term.failed = true;
    RestoreSignalHandlers();
    const char* term = getenv("TERM");
    fprintf(stderr, "kestrix: cannot use the terminal type \"%s\"\n", term ? term : "");
    return false;
  }
  if (!g_term.atexitDone) {
    atexit(AtExit);
    g_term.atexitDone = true;
  }
  g_term.started = true;
  HoldProcessOutput(true);
  set_escdelay(25);
  // An update is sent whole: curses does not poll the keyboard between
  // lines to give it up for keys typed ahead.
  typeahead(-1);
  cbreak();
  ProgramKeysNotFlowControl();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  SetUpColours();
  g_term.canHideCursor = HasString("civis");
  ComputeTextSize();
  MakePad();
  ApplyCursor();
  Refresh();
  return true;
}

bool TooSmall() { return COLS < g_term.columns || LINES < g_term.rows; }

void Refresh() {
  if (!g_term.started || !g_term.pad) return;
  if (TooSmall()) {
    ShowSizeMessage();
    curs_set(0);
    wnoutrefresh(stdscr);
    doupdate();
    return;
  }
  // A hidden cursor stays where the update ends (often where the next one
  // starts), so no move is sent for it. A terminal that cannot hide it
  // (vt100) has it parked at the start of the status line instead, not on
  // whatever was drawn last (a disabled menu item, say).
  const bool hidden = (g_term.cursorShape & kCursorHiddenBit) != 0;
  leaveok(g_term.pad, hidden && g_term.canHideCursor ? TRUE : FALSE);
  const int cx = hidden ? 0 : std::clamp(g_term.x, 0, g_term.columns - 1);
  const int cy = hidden ? g_term.rows - 1 : std::clamp(g_term.y, 0, g_term.rows - 1);
  wmove(g_term.pad, cy, cx);
  ApplyCursor();
  pnoutrefresh(g_term.pad, 0, 0, 0, 0, g_term.rows - 1, g_term.columns - 1);
  doupdate();
}

void OnResize() {
  if (!g_term.started) return;
  // The text screen follows the terminal: it keeps what it shows (cut, or
  // blank where it grew) until the program lays it out anew.
  const int32_t columns = g_term.columns, rows = g_term.rows;
  ComputeTextSize();
  if (columns != g_term.columns || rows != g_term.rows) {
    if (!g_term.pad || wresize(g_term.pad, g_term.rows, g_term.columns) != OK) MakePad();
  }
  werase(stdscr);
  wnoutrefresh(stdscr);
  clearok(curscr, TRUE);
  Refresh();
}

WINDOW* KeyWindow() { return g_term.pad ? g_term.pad : stdscr; }

bool QuitRequested() { return g_quitRequested != 0; }

}  // namespace terminal

Console& TerminalConsole() { return g_terminalConsole; }
Console& TextConsole() { return *g_console; }
void SetTextConsole(Console* console) { g_console = console ? console : &g_terminalConsole; }
void TerminalRestore() { RestoreNow(); }
bool TerminalOpen() { return terminal::Start(); }
bool TerminalActive() { return g_term.started; }
