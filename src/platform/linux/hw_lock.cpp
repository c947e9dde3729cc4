// flock on a file under /run/lock (or /tmp) around each exchange with the
// BMC, so two instances never interleave bytes on the registers.
#include "platform/hw_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/clock.h"
#include "platform/linux/port_io_linux.h"

namespace {

constexpr const char* kLockFiles[] = {"/run/lock/kestrix-ipmi.lock", "/tmp/kestrix-ipmi.lock"};
constexpr uint64_t kLockWaitMs = 12000;
constexpr uint32_t kLockPollMs = 5;

int g_fd = -1;
bool g_opened = false;
const char* g_path = "";

// O_NOFOLLOW refuses a planted symlink, O_NONBLOCK a planted FIFO; only a
// regular file is used.
int OpenLockFile() {
  for (const char* path : kLockFiles) {
    int fd = ::open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
      g_path = path;
      return fd;
    }
    ::close(fd);
  }
  return -1;
}

}  // namespace

bool HwLockAcquire() {
  if (&Ports() != HardwarePorts()) return true;
  if (!g_opened) {
    g_fd = OpenLockFile();
    g_opened = true;
  }
  if (g_fd < 0) return true;  // no place for a lock file: go on unguarded
  Clock& clock = SystemClock();
  const uint64_t deadline = clock.Milliseconds() + kLockWaitMs;
  for (;;) {
    if (::flock(g_fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return true;
    if (clock.Milliseconds() >= deadline) return false;
    clock.SleepMs(kLockPollMs);
  }
}

void HwLockRelease() {
  if (g_fd >= 0) ::flock(g_fd, LOCK_UN);
}

const char* HwLockFilePath() { return g_path; }
