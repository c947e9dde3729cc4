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
#include <cerrno>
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

// The terminal: what curses shows, the text screen's mode and colours, and
// what the fatal-signal path needs to give the terminal back without curses.
// One exists (TerminalConsole()); the signal handlers reach it as that.
class Terminal : public Console {
 public:
  // Console
  void GetTextSize(int32_t& columns, int32_t& rows) override {
    columns = columns_;
    rows = rows_;
  }
  void SetTextRows(bool high) override {
    high_ = high;
    Remode();
  }
  void SetVideoMode(int32_t mode) override {
    int32_t c = 0, r = 0;
    if (!VideoModeTextSize(mode, c, r)) return;
    mode_ = mode;
    Remode();
  }
  int32_t VideoMode() override { return mode_; }
  void SetTextColor(uint8_t foreground) override { foreground_ = foreground & 0x0F; }
  void SetBackground(uint8_t background) override { background_ = background & 0x07; }
  uint8_t TextColor() override { return foreground_; }
  uint8_t Background() override { return background_; }
  void MoveTo(int32_t x, int32_t y) override {
    x_ = x;
    y_ = y;
  }
  void Output(const uint8_t* bytes, size_t count) override;
  void Clear() override {
    x_ = y_ = 0;
    if (!Start() || !pad_) return;
    BlankPad();
  }
  void SetCursorShape(uint16_t shape) override {
    cursorShape_ = shape;
    ApplyCursor();  // or when the terminal starts
  }
  void Flush() override {
    if (started_) Refresh();
  }
  void Repaint() override {
    if (started_) clearok(curscr, TRUE);
  }

  // The full-screen terminal (terminal.h).
  bool Start();
  void Refresh();
  void OnResize();
  bool TooSmall() const { return COLS < columns_ || LINES < rows_; }
  WINDOW* KeyWindow() const { return pad_ ? pad_ : stdscr; }
  bool QuitRequested() const { return quitRequested_ != 0; }
  bool Active() const { return started_ != 0; }
  // Ends curses (endwin) and gives the signals back; the next output starts
  // the terminal again.
  void Restore();

  // Signal handlers: async-signal-safe, no heap, no std:: container.
  void OnQuit() { quitRequested_ = 1; }
  void OnFatal(int sig);

 private:
  static constexpr size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];
  static constexpr size_t kLeaveMax = 256;

  void BuildGlyphs();
  short PairOf(uint8_t foreground, uint8_t background) const;
  void SetUpColours();
  attr_t MonoAttrs(uint8_t foreground, uint8_t background) const;
  void Cell(cchar_t& cell, uint8_t ch, uint8_t foreground, uint8_t background) const;
  void ApplyCursor() const {
    if (started_) curs_set((cursorShape_ & kCursorHiddenBit) ? 0 : 1);
  }
  void ComputeTextSize();
  void BlankPad();
  void MakePad();
  void Remode() {
    const int32_t columns = columns_, rows = rows_;
    ComputeTextSize();
    if (started_ && (columns != columns_ || rows != rows_ || !pad_)) MakePad();
  }
  void ShowSizeMessage() const;
  void InstallSignalHandlers();
  void RestoreSignalHandlers();
  void PrepareLeave();

  volatile sig_atomic_t started_ = 0;  // curses set up and the screen in full-screen mode
  bool ended_ = false;                 // set up once, then restored (endwin)
  bool failed_ = false;                // no terminal to start
  bool atexitDone_ = false;
  volatile sig_atomic_t handlersInstalled_ = 0;
  volatile sig_atomic_t quitRequested_ = 0;
  SCREEN* screen_ = nullptr;
  WINDOW* pad_ = nullptr;
  Palette palette_ = Palette::Mono;
  bool hasDim_ = false;  // the terminal can show dim text
  bool canHideCursor_ = false;
  bool high_ = false;
  int32_t mode_ = 3;
  int32_t columns_ = kLowColumns;
  int32_t rows_ = kLowRows;
  uint8_t foreground_ = 7;
  uint8_t background_ = 0;
  int32_t x_ = 0;
  int32_t y_ = 0;
  uint16_t cursorShape_ = 0x0607;
  wchar_t glyphs_[256] = {};
  struct sigaction previous_[kSignalCount] = {};
  // For the fatal path: the shell's terminal mode from before curses, and
  // the bytes that leave the full screen as endwin does (attributes off,
  // cursor shown, at the bottom left, keypad and alternate screen off), made
  // at start and on each resize into the buffer not in use.
  termios shellMode_{};
  bool haveShellMode_ = false;
  char leave_[2][kLeaveMax] = {};
  size_t leaveLength_[2] = {};
  volatile sig_atomic_t leaveIndex_ = 0;
};

Terminal g_terminal;
Console* g_console = &g_terminal;

void OnQuitSignal(int) { g_terminal.OnQuit(); }
void OnFatalSignal(int sig) { g_terminal.OnFatal(sig); }
void AtExit() { g_terminal.Restore(); }

bool IsQuitSignal(int sig) {
  for (int q : kQuitSignals)
    if (q == sig) return true;
  return false;
}

// Writes every byte, async-signal-safe.
void WriteAllNow(int fd, const char* bytes, size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    count -= static_cast<size_t>(n);
  }
}

void Terminal::BuildGlyphs() {
  for (int b = 0; b < 256; ++b) {
    wchar_t w = static_cast<wchar_t>(Cp437ToUnicode(static_cast<uint8_t>(b)));
    // Anything the terminal would not show in exactly one cell becomes '?'.
    if (wcwidth(w) != 1) w = L'?';
    glyphs_[b] = w;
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

short Terminal::PairOf(uint8_t foreground, uint8_t background) const {
  if (palette_ == Palette::Sixteen) return static_cast<short>(1 + background * 16 + foreground);
  // 64 pairs leave no room beside pair 0: light grey on black, the most
  // common cell, takes the terminal's default pair.
  return static_cast<short>(background * 8 + ((foreground & 7) ^ 7));
}

void Terminal::SetUpColours() {
  palette_ = Palette::Mono;
  hasDim_ = (term_attrs() & WA_DIM) != 0;
  if (!has_colors() || start_color() != OK) return;
  if (COLORS >= 16 && COLOR_PAIRS >= 129) {
    palette_ = Palette::Sixteen;
    // No cell uses pair 0 here: let it be the terminal's own colours, so
    // that the reset after every update is not followed by colours.
    use_default_colors();
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    palette_ = Palette::Eight;
  } else {
    return;
  }
  const int foregrounds = palette_ == Palette::Sixteen ? 16 : 8;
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

attr_t Terminal::MonoAttrs(uint8_t foreground, uint8_t background) const {
  attr_t attrs = A_NORMAL;
  const bool light = LightBackground(background);
  if (foreground == kDarkGrey) {
    if (hasDim_) return (light ? A_REVERSE : A_NORMAL) | A_DIM;
    return A_NORMAL;  // out of the reverse of its menu
  }
  if (light) attrs |= A_REVERSE;
  const bool bright = foreground > kDarkGrey;
  const bool coloured = foreground >= 1 && foreground <= 6;
  if (bright || (coloured && !light)) attrs |= A_BOLD;
  return attrs;
}

void Terminal::Cell(cchar_t& cell, uint8_t ch, uint8_t foreground, uint8_t background) const {
  wchar_t text[2] = {glyphs_[ch], 0};
  attr_t attrs = A_NORMAL;
  short pair = 0;
  switch (palette_) {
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
      // A text in its own background colour (the shadow beside a box) is
      // unseen in colour; without colours it would show: a blank instead.
      if (foreground == background) text[0] = L' ';
      break;
  }
  setcchar(&cell, text, attrs, pair, nullptr);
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
void Terminal::ComputeTextSize() {
  int32_t columns = kLowColumns, rows = kLowRows;
  if (mode_ == 3) {
    int32_t c = 0, r = 0;
    if (started_) {
      c = COLS;
      r = LINES;
    } else if (!QueryTerminalSize(c, r)) {
      c = kLowColumns;
      r = kLowRows;
    }
    if (high_) {
      columns = std::clamp(c, kLowColumns, kMaxColumns);
      rows = std::clamp(r, kMinRows, kMaxRows);
    } else {
      rows = std::clamp(r, kMinRows, kLowRows);
    }
  } else {
    VideoModeTextSize(mode_, columns, rows);
  }
  columns_ = columns;
  rows_ = rows;
}

void Terminal::BlankPad() {
  cchar_t blank;
  Cell(blank, ' ', foreground_, background_);
  wbkgrndset(pad_, &blank);
  werase(pad_);
}

void Terminal::MakePad() {
  if (!started_) return;
  if (pad_) delwin(pad_);
  pad_ = newpad(rows_, columns_);
  if (pad_) {
    keypad(pad_, TRUE);
    BlankPad();
  }
  werase(stdscr);
  wnoutrefresh(stdscr);
}

void Terminal::Output(const uint8_t* bytes, size_t count) {
  if (!Start() || !pad_) return;
  for (size_t i = 0; i < count; ++i) {
    if (x_ >= 0 && x_ < columns_ && y_ >= 0 && y_ < rows_) {
      cchar_t cell;
      Cell(cell, bytes[i], foreground_, background_);
      mvwadd_wch(pad_, y_, x_, &cell);
    }
    if (++x_ >= columns_ && y_ >= 0 && y_ < rows_ - 1) {
      x_ = 0;
      ++y_;
    }
  }
}

// A signal's action goes back to what it was only while ours is still the
// one installed: a handler set after ours stays.
void Terminal::RestoreSignalHandlers() {
  if (!handlersInstalled_) return;
  handlersInstalled_ = 0;
  for (size_t i = 0; i < kSignalCount; ++i) {
    struct sigaction now {};
    if (sigaction(kSignals[i], nullptr, &now) != 0) continue;
    if (now.sa_handler == OnQuitSignal || now.sa_handler == OnFatalSignal)
      sigaction(kSignals[i], &previous_[i], nullptr);
  }
}

void Terminal::InstallSignalHandlers() {
  if (handlersInstalled_) return;
  for (size_t i = 0; i < kSignalCount; ++i) {
    struct sigaction now {};
    sigaction(kSignals[i], nullptr, &previous_[i]);
    if (previous_[i].sa_handler == SIG_IGN) continue;  // e.g. SIGHUP under nohup
    // No SA_RESTART: a quit signal interrupts the blocking key read.
    now.sa_handler = IsQuitSignal(kSignals[i]) ? OnQuitSignal : OnFatalSignal;
    sigemptyset(&now.sa_mask);
    now.sa_flags = 0;
    sigaction(kSignals[i], &now, nullptr);
  }
  handlersInstalled_ = 1;
}

void Terminal::Restore() {
  if (started_) {
    started_ = 0;
    ended_ = true;
    curs_set(1);
    endwin();
  }
  RestoreSignalHandlers();
  HoldProcessOutput(false);
}

// The bytes that leave the full screen without curses, for the terminal's
// current size. Capabilities the terminal lacks are left out.
void Terminal::PrepareLeave() {
  const int next = leaveIndex_ ? 0 : 1;
  char* out = leave_[next];
  size_t length = 0;
  // A capability as tputs would send it: without its padding ("$<5>", a
  // delay for the terminals of old), whole or not at all.
  const auto add = [&](const char* text) {
    if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return;
    char bytes[kLeaveMax];
    size_t n = 0;
    for (const char* p = text; *p; ++p) {
      if (p[0] == '$' && p[1] == '<') {
        const char* close = strchr(p, '>');
        if (close) {
          p = close;
          continue;
        }
      }
      if (n == sizeof bytes) return;
      bytes[n++] = *p;
    }
    if (length + n > kLeaveMax) return;
    std::memcpy(out + length, bytes, n);
    length += n;
  };
  const auto capability = [](const char* name) {
    char buffer[16];
    snprintf(buffer, sizeof buffer, "%s", name);
    return tigetstr(buffer);
  };
  add(capability("sgr0"));
  add(capability("op"));
  add(capability("cnorm"));
  if (const char* cup = capability("cup"); cup && cup != reinterpret_cast<const char*>(-1))
    add(tiparm(cup, std::max(LINES - 1, 0), 0));
  add("\r\n");
  add(capability("rmkx"));
  add(capability("rmcup"));
  leaveLength_[next] = length;
  leaveIndex_ = next;
}

// Gives the terminal back with write(2) and tcsetattr(3) (both safe in a
// handler), writes the held output, puts the signals' actions back while
// ours are installed and raises the signal again: once this returns, it
// does what it did before (usually end the process, with a core).
void Terminal::OnFatal(int sig) {
  const int savedErrno = errno;
  if (started_) {
    started_ = 0;
    const int i = leaveIndex_;
    WriteAllNow(STDOUT_FILENO, leave_[i], leaveLength_[i]);
    if (haveShellMode_) tcsetattr(STDIN_FILENO, TCSADRAIN, &shellMode_);
  }
  WriteHeldOutputFromSignal();
  RestoreSignalHandlers();
  raise(sig);
  errno = savedErrno;
}

// The size message, wrapped at blanks so that a narrow terminal shows it
// whole; a size such as "80 x 25" stays on one line.
void Terminal::ShowSizeMessage() const {
  werase(stdscr);
  char needed[32], actual[32];
  snprintf(needed, sizeof needed, "%d x %d;", columns_, rows_);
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

bool Terminal::Start() {
  if (started_) return true;
  if (failed_) return false;
  if (ended_) {
    // Back from TerminalRestore: curses resumes on the next refresh.
    started_ = 1;
    ended_ = false;
    HoldProcessOutput(true);
    InstallSignalHandlers();
    PrepareLeave();
    clearok(curscr, TRUE);
    ApplyCursor();
    Refresh();
    return true;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    failed_ = true;
    fprintf(stderr, "kestrix: the interactive screen needs a terminal on standard input and output\n");
    return false;
  }
  ChooseLocale();
  BuildGlyphs();
  haveShellMode_ = tcgetattr(STDIN_FILENO, &shellMode_) == 0;
  // Our handlers go in first so that curses leaves these signals to us.
  InstallSignalHandlers();
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ && !CanPlaceText()) {
    // A terminal that cannot move its cursor (TERM=dumb) would show nothing.
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
  }
  if (!screen_) {
    failed_ = true;
    RestoreSignalHandlers();
    const char* term = getenv("TERM");
    fprintf(stderr, "kestrix: cannot use the terminal type \"%s\"\n", term ? term : "");
    return false;
  }
  if (!atexitDone_) {
    atexit(AtExit);
    atexitDone_ = true;
  }
  started_ = 1;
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
  canHideCursor_ = HasString("civis");
  PrepareLeave();
  ComputeTextSize();
  MakePad();
  ApplyCursor();
  Refresh();
  return true;
}

void Terminal::Refresh() {
  if (!started_ || !pad_) return;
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
  const bool hidden = (cursorShape_ & kCursorHiddenBit) != 0;
  leaveok(pad_, hidden && canHideCursor_ ? TRUE : FALSE);
  const int cx = hidden ? 0 : std::clamp(x_, 0, columns_ - 1);
  const int cy = hidden ? rows_ - 1 : std::clamp(y_, 0, rows_ - 1);
  wmove(pad_, cy, cx);
  ApplyCursor();
  pnoutrefresh(pad_, 0, 0, 0, 0, rows_ - 1, columns_ - 1);
  doupdate();
}

void Terminal::OnResize() {
  if (!started_) return;
  // The text screen follows the terminal: it keeps what it shows (cut, or
  // blank where it grew) until the program lays it out anew.
  const int32_t columns = columns_, rows = rows_;
  ComputeTextSize();
  if (columns != columns_ || rows != rows_) {
    if (!pad_ || wresize(pad_, rows_, columns_) != OK) MakePad();
  }
  PrepareLeave();
  werase(stdscr);
  wnoutrefresh(stdscr);
  clearok(curscr, TRUE);
  Refresh();
}

}  // namespace

namespace terminal {

bool Start() { return g_terminal.Start(); }
void Refresh() { g_terminal.Refresh(); }
void OnResize() { g_terminal.OnResize(); }
bool TooSmall() { return g_terminal.TooSmall(); }
WINDOW* KeyWindow() { return g_terminal.KeyWindow(); }
bool QuitRequested() { return g_terminal.QuitRequested(); }

}  // namespace terminal

Console& TerminalConsole() { return g_terminal; }
Console& TextConsole() { return *g_console; }
void SetTextConsole(Console* console) { g_console = console ? console : &g_terminal; }
void TerminalRestore() { g_terminal.Restore(); }
bool TerminalOpen() { return g_terminal.Start(); }
bool TerminalActive() { return g_terminal.Active(); }
