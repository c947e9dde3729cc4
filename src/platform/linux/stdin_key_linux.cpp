/*
 * Reads one key from standard input without waiting for Enter, and puts the terminal's mode back
 * afterwards, even when SIGINT, SIGTERM or SIGHUP ends the wait. Input that is not a terminal
 * gives its next byte unchanged.
 */
#include "platform/stdin_key.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace {

termios g_saved;
volatile sig_atomic_t g_restoring = 0;

void RestoreAndReraise(int sig) {
  if (g_restoring) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
  // The signal is blocked while its handler runs, so the raised one takes its default action on
  // return.
  signal(sig, SIG_DFL);
  raise(sig);
}

int ReadByte() {
  unsigned char c = 0;
  for (;;) {
    ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n == 1) return c;
    if (n < 0 && errno == EINTR) continue;
    return 0;  // end of input or an error: no answer
  }
}

}  // namespace

bool StdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }

int ReadStdinKey() {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &g_saved) != 0) return ReadByte();
  termios raw = g_saved;
  // ISIG stays as it was, so Ctrl+C can still raise SIGINT.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  struct sigaction action {}, oldInt {}, oldTerm {}, oldHup {};
  action.sa_handler = RestoreAndReraise;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &oldInt);
  sigaction(SIGTERM, &action, &oldTerm);
  sigaction(SIGHUP, &action, &oldHup);
  // Set only after g_saved is filled and before the mode changes, so the handler never restores
  // too little.
  g_restoring = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  int key = ReadByte();
  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
  g_restoring = 0;
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);
  sigaction(SIGHUP, &oldHup, nullptr);
  return key;
}
