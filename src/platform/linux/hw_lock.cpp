// flock on a file under /run/lock (or /tmp) around each exchange with the
// BMC, so two instances never interleave bytes on the registers.
#include "platform/hw_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/linux/port_io_linux.h"

namespace {

const std::vector<std::string> kLockFiles = {"/run/lock/kestrix-ipmi.lock", "/tmp/kestrix-ipmi.lock"};
constexpr uint64_t kLockWaitMs = 12000;
constexpr uint32_t kLockPollMs = 5;

std::vector<std::string> g_candidates = kLockFiles;
int g_fd = -1;
bool g_opened = false;
std::string g_path;

// Both directories are writable by everyone, so the name may already be
// taken. O_NOFOLLOW refuses a planted symlink, O_NONBLOCK a planted FIFO;
// only a regular file of our own with a single link will do, and nobody
// else may open it (whoever can open it can flock it and hold us off).
int OpenLockFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 &&
      ((st.st_mode & 077) == 0 || ::fchmod(fd, 0600) == 0))
    return fd;
  ::close(fd);
  return -1;
}

}  // namespace

bool HwLockAcquire() {
  if (&Ports() != HardwarePorts()) return true;
  if (!g_opened) {
    g_opened = true;
    for (const std::string& path : g_candidates) {
      g_fd = OpenLockFile(path);
      if (g_fd >= 0) {
        g_path = path;
        break;
      }
    }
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

const char* HwLockFilePath() { return g_path.c_str(); }

void HwLockUseFiles(const std::vector<std::string>& paths) {
  if (g_fd >= 0) ::close(g_fd);
  g_fd = -1;
  g_opened = false;
  g_path.clear();
  g_candidates = paths.empty() ? kLockFiles : paths;
}
