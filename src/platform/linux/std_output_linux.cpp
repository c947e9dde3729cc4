#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/std_output.h"
#include "platform/linux/write_all.h"

namespace {

// Output held while the full screen is up, in the order written: a list of
// fixed chunks, each of one descriptor. The fatal-signal path writes it with
// write(2) alone, so a chunk is filled before its length grows and linked
// only once it is set up; the handler reads no std:: container and frees
// nothing.
class HeldOutput {
 public:
  bool On() const { return on_; }
  void Start() { on_ = true; }
  // Ends the hold: writes what was held (unless a fatal signal wrote it
  // already) and frees it.
  void Release() {
    on_ = false;
    for (Chunk* c = head_.load(); c;) {
      if (!written_) WriteAll(c->fd, c->bytes, c->used.load());
      Chunk* next = c->next.load();
      delete c;
      c = next;
    }
    head_.store(nullptr);
    tail_ = nullptr;
    written_ = 0;
  }
  void Append(int fd, const char* bytes, size_t count) {
    while (count > 0) {
      Chunk* c = tail_;
      if (!c || c->fd != fd || c->used.load() == kChunkBytes) {
        c = new (std::nothrow) Chunk(fd);
        if (!c) {  // out of memory: late on the screen rather than lost
          WriteAll(fd, bytes, count);
          return;
        }
        if (tail_) tail_->next.store(c);
        else head_.store(c);
        tail_ = c;
      }
      const size_t used = c->used.load();
      const size_t n = std::min(count, kChunkBytes - used);
      std::memcpy(c->bytes + used, bytes, n);
      c->used.store(used + n);
      bytes += n;
      count -= n;
    }
  }
  // Async-signal-safe: write(2) of every chunk, once.
  void WriteFromSignal() {
    if (written_) return;
    written_ = 1;
    for (Chunk* c = head_.load(); c; c = c->next.load()) WriteAll(c->fd, c->bytes, c->used.load());
  }

 private:
  static constexpr size_t kChunkBytes = 4096 - 32;
  struct Chunk {
    explicit Chunk(int descriptor) : fd(descriptor) {}
    const int fd;
    std::atomic<size_t> used{0};
    std::atomic<Chunk*> next{nullptr};
    char bytes[kChunkBytes];
  };
  static_assert(std::atomic<size_t>::is_always_lock_free && std::atomic<Chunk*>::is_always_lock_free);
  bool on_ = false;
  volatile sig_atomic_t written_ = 0;
  std::atomic<Chunk*> head_{nullptr};
  Chunk* tail_ = nullptr;
};
HeldOutput g_held;

void Emit(int fd, const char* bytes, size_t count) {
  if (!g_held.On()) {
    WriteAll(fd, bytes, count);
    return;
  }
  g_held.Append(fd, bytes, count);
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
  if (hold == g_held.On()) return;
  if (hold) g_held.Start();
  else g_held.Release();
}

void WriteHeldOutputFromSignal() { g_held.WriteFromSignal(); }

void WriteDiagnostic(std::string_view text) { Emit(STDERR_FILENO, text.data(), text.size()); }
