#include <unistd.h>

#include <cerrno>

#include "platform/std_output.h"

namespace {

class FdOutput : public StdOutput {
 public:
  void Write(const char* bytes, size_t count) override {
    while (count > 0) {
      ssize_t n = ::write(STDOUT_FILENO, bytes, count);
      if (n < 0) {
        if (errno == EINTR) continue;
        return;  // nowhere to report a broken stdout
      }
      bytes += n;
      count -= static_cast<size_t>(n);
    }
  }
  void Flush() override {}
};

FdOutput g_processOut;
StdOutput* g_current = &g_processOut;

}  // namespace

StdOutput& StdOut() { return *g_current; }
void SetStdOut(StdOutput* out) { g_current = out ? out : &g_processOut; }
