#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "platform/std_output.h"

namespace {

bool WriteAll(int fd, const char* bytes, size_t count) {
  while (count > 0) {
    ssize_t n = ::write(fd, bytes, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

struct Held {
  bool on = false;
  std::vector<std::pair<int, std::string>> pieces;  // descriptor, bytes
};
Held g_held;

void Emit(int fd, const char* bytes, size_t count) {
  if (!g_held.on) {
    WriteAll(fd, bytes, count);
    return;
  }
  if (!g_held.pieces.empty() && g_held.pieces.back().first == fd)
    g_held.pieces.back().second.append(bytes, count);
  else
    g_held.pieces.emplace_back(fd, std::string(bytes, count));
}

class FdOutput : public StdOutput {
 public:
  void Write(const char* bytes, size_t count) override { Emit(STDOUT_FILENO, bytes, count); }
  void Flush() override {}
};

class FdErrOutput : public StdOutput {
 public:
  void Write(const char* bytes, size_t count) override { Emit(STDERR_FILENO, bytes, count); }
  void Flush() override {}
};

FdOutput g_processOut;
FdErrOutput g_processErr;
StdOutput* g_current = &g_processOut;

}  // namespace

StdOutput& StdOut() { return *g_current; }
void SetStdOut(StdOutput* out) { g_current = out ? out : &g_processOut; }

StdOutput& ProcessStdErr() { return g_processErr; }

bool StandardOutputWrite(std::string_view bytes) {
  // A reader that went away is a failed write, not the end of the process.
  static const bool pipeIgnored = ::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
  (void)pipeIgnored;
  return WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
}

void HoldProcessOutput(bool hold) {
  if (hold == g_held.on) return;
  g_held.on = hold;
  if (hold) return;
  for (const auto& [fd, bytes] : g_held.pieces) WriteAll(fd, bytes.data(), bytes.size());
  g_held.pieces.clear();
}

void WriteDiagnostic(std::string_view text) { Emit(STDERR_FILENO, text.data(), text.size()); }
