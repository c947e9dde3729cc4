// What the viewer sends to its terminal: the bytes and the write calls of
// the first screen and of one Down key in the table, at 80 x 25, on the demo
// server. The viewer runs on a pseudo terminal (TERM=xterm-256color); its
// write calls to standard output are counted by tracing its system calls.
//
// Start-up is everything up to the report box of the demo's skipped records
// (the splash is passed with a key when it waits). The Downs follow Enter
// (the box closed) and Tab (the keys in the table): kMoves that move the
// highlight down the rows shown (down_*), then kScrolls that scroll the
// table by one line (scroll_*); both report the mean per key.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kColumns = 80;
constexpr int kRows = 25;
// 80 x 25 with the info window: the table shows 10 lines.
constexpr int kMoves = 9;
constexpr int kScrolls = 10;
constexpr auto kQuiet = std::chrono::milliseconds(300);
constexpr auto kGiveUp = std::chrono::seconds(20);

struct Counts {
  uint64_t bytes = 0;
  uint64_t writes = 0;
};

// The viewer on a pseudo terminal, traced for its writes. A thread drains
// the terminal; the main thread (the tracer) handles the tracing stops.
class Recorder {
 public:
  ~Recorder() { Stop(); }

  bool Start(const fs::path& program, const fs::path& work, const fs::path& machine) {
    sigset_t chld;
    sigemptyset(&chld);
    sigaddset(&chld, SIGCHLD);
    pthread_sigmask(SIG_BLOCK, &chld, nullptr);
    winsize size{};
    size.ws_col = kColumns;
    size.ws_row = kRows;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      pthread_sigmask(SIG_UNBLOCK, &chld, nullptr);
      if (chdir(work.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm-256color", 1);
      setenv("KESTRIX_SIMULATE", machine.c_str(), 1);
      setenv("XDG_CONFIG_HOME", work.c_str(), 1);
      ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // The first stop is the exec.
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_ || !WIFSTOPPED(status)) return false;
    ptrace(PTRACE_SETOPTIONS, pid_, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    reader_ = std::thread([this] { Drain(); });
    return ptrace(PTRACE_SYSCALL, pid_, nullptr, nullptr) == 0;
  }

  // Handles tracing stops until no output came for `quiet`.
  void Settle(std::chrono::milliseconds quiet) {
    const Clock::time_point start = Clock::now();
    const Clock::time_point giveUp = start + kGiveUp;
    sigset_t chld;
    sigemptyset(&chld);
    sigaddset(&chld, SIGCHLD);
    const timespec pause{0, 2'000'000};
    for (;;) {
      const Clock::time_point now = Clock::now();
      Clock::time_point last;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        last = std::max(lastOutput_, start);
      }
      if (now - last >= quiet || now > giveUp || pid_ <= 0) return;
      if (!HandleStop()) sigtimedwait(&chld, nullptr, &pause);
    }
  }

  void Send(const char* keys) {
    const size_t n = strlen(keys);
    if (write(master_, keys, n) != static_cast<ssize_t>(n)) perror("write to the pty");
  }

  Counts Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    const Counts c = counts_;
    counts_ = {};
    return c;
  }
  std::string Output() {
    std::lock_guard<std::mutex> lock(mutex_);
    return output_;
  }

  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      int status = 0;
      waitpid(pid_, &status, 0);
      pid_ = -1;
    }
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

 private:
  void Drain() {
    char buffer[65536];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        return;  // the viewer has gone
      }
      std::lock_guard<std::mutex> lock(mutex_);
      counts_.bytes += static_cast<uint64_t>(n);
      output_.append(buffer, static_cast<size_t>(n));
      lastOutput_ = Clock::now();
    }
  }

  // One tracing stop, if there is one: false when there was none.
  bool HandleStop() {
    int status = 0;
    const pid_t got = waitpid(pid_, &status, WNOHANG);
    if (got != pid_) return false;
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      pid_ = -1;
      return true;
    }
    int signal = 0;
    if (WIFSTOPPED(status)) {
      if (WSTOPSIG(status) == (SIGTRAP | 0x80)) OnSyscallStop();
      else if (WSTOPSIG(status) != SIGTRAP) signal = WSTOPSIG(status);  // passed on
    }
    ptrace(PTRACE_SYSCALL, pid_, nullptr, reinterpret_cast<void*>(static_cast<intptr_t>(signal)));
    return true;
  }

  // Stops alternate between entering and leaving a call; writes to
  // standard output are counted as they enter.
  void OnSyscallStop() {
    entering_ = !entering_;
    if (!entering_) return;
#if defined(__x86_64__)
    user_regs_struct regs{};
    if (ptrace(PTRACE_GETREGS, pid_, nullptr, &regs) != 0) return;
    const bool write = regs.orig_rax == SYS_write || regs.orig_rax == SYS_writev;
    if (write && regs.rdi == STDOUT_FILENO) {
      std::lock_guard<std::mutex> lock(mutex_);
      ++counts_.writes;
    }
#endif
  }

  pid_t pid_ = -1;
  int master_ = -1;
  bool entering_ = false;
  std::atomic<bool> stop_{false};
  std::thread reader_;
  std::mutex mutex_;
  Counts counts_;
  std::string output_;
  Clock::time_point lastOutput_{};
};

fs::path BuildDir() {
  // The benchmarks lie beside the program in the build directory.
  return fs::read_symlink("/proc/self/exe").parent_path();
}

void BM_TerminalBytes(benchmark::State& state) {
  const fs::path build = BuildDir();
  const fs::path program = build / "kestrix";
  const fs::path work = fs::temp_directory_path() / ("kestrix-terminal-bench-" + std::to_string(getpid()));
  fs::create_directories(work);
  fs::copy_file(build / "sel.ini", work / "sel.ini", fs::copy_options::overwrite_existing);
  const fs::path machine = fs::path(KESTRIX_BENCH_SOURCE_DIR) / "resources/machines/demo.machine";
  for (auto _ : state) {
    Recorder rec;
    if (!rec.Start(program, work, machine)) {
      state.SkipWithError("the viewer could not be started under trace on a pty");
      break;
    }
    // Start-up: until the report box is up and the screen is still.
    const Clock::time_point giveUp = Clock::now() + kGiveUp;
    for (;;) {
      rec.Settle(kQuiet);
      if (rec.Output().find("skipped") != std::string::npos || Clock::now() > giveUp) break;
      rec.Send(" ");  // the splash waits for a key
    }
    const Counts startUp = rec.Take();
    rec.Send("\r");  // the box closes
    rec.Settle(kQuiet);
    rec.Send("\t");  // the keys go to the table
    rec.Settle(kQuiet);
    rec.Take();
    auto downs = [&rec](int count) {
      Counts sum;
      for (int i = 0; i < count; ++i) {
        rec.Send("\033[B");
        rec.Settle(std::chrono::milliseconds(150));
        const Counts one = rec.Take();
        sum.bytes += one.bytes;
        sum.writes += one.writes;
      }
      return sum;
    };
    const Counts moves = downs(kMoves);
    const Counts scrolls = downs(kScrolls);
    rec.Stop();
    state.counters["startup_bytes"] = static_cast<double>(startUp.bytes);
    state.counters["startup_writes"] = static_cast<double>(startUp.writes);
    state.counters["down_bytes"] = static_cast<double>(moves.bytes) / kMoves;
    state.counters["down_writes"] = static_cast<double>(moves.writes) / kMoves;
    state.counters["scroll_bytes"] = static_cast<double>(scrolls.bytes) / kScrolls;
    state.counters["scroll_writes"] = static_cast<double>(scrolls.writes) / kScrolls;
  }
  std::error_code ignored;
  fs::remove_all(work, ignored);
}
BENCHMARK(BM_TerminalBytes)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
