// flock on a file in a directory of this user's alone around each exchange
// with the BMC, so two instances never interleave bytes on the registers.
#include "platform/hw_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/clean_text.h"
#include "platform/clock.h"
#include "platform/linux/port_io_linux.h"
#include "platform/std_output.h"

namespace {

constexpr char kRootLockDirectory[] = "/run/kestrix";
constexpr char kLockName[] = "ipmi.lock";
constexpr uint64_t kLockWaitMs = 12000;
constexpr uint32_t kLockPollMs = 5;

// Tests name the files (file rules only) or the directory.
std::vector<std::string> g_testFiles;
std::string g_testDirectory;

int g_fd = -1;
bool g_opened = false;
bool g_told = false;
std::string g_path;
std::string g_why;

std::string Octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// The lock file itself: a regular file of our own with a single link that
// nobody else may open (whoever can open it can flock it and hold us off).
// O_NOFOLLOW refuses a link, O_NONBLOCK a FIFO.
int OpenLockFileAt(int dirFd, const std::string& name, const std::string& shown, std::string* why) {
  const int fd = ::openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) {
    *why = shown + " cannot be opened (" + std::strerror(errno) + ")";
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 &&
      ((st.st_mode & 077) == 0 || ::fchmod(fd, 0600) == 0))
    return fd;
  *why = shown + " is not a lock file of this user's own (a link, FIFO, another user's or a second name)";
  ::close(fd);
  return -1;
}

// The lock directory: made 0700 when missing; used only when it is a real
// directory of this user that nobody else may enter or write.
int OpenLockDirectory(const std::string& directory, std::string* why) {
  if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
    *why = directory + " cannot be made (" + std::strerror(errno) + ")";
    return -1;
  }
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    *why = directory + (errno == ELOOP || errno == ENOTDIR ? " is not a directory (a link or a file)"
                                                            : " cannot be opened (" + std::string(std::strerror(errno)) + ")");
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    *why = directory + " belongs to uid " + std::to_string(st.st_uid) + " with mode " + Octal(st.st_mode) +
           "; it must be this user's (uid " + std::to_string(::geteuid()) + ") with mode 0700";
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string LockDirectory() {
  if (!g_testDirectory.empty()) return g_testDirectory;
  if (::geteuid() == 0) return kRootLockDirectory;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return std::string(runtime) + "/kestrix";
  return "/tmp/kestrix-" + std::to_string(::geteuid());
}

int OpenLock(std::string* path, std::string* why) {
  if (!g_testFiles.empty()) {
    for (const std::string& file : g_testFiles) {
      const int fd = OpenLockFileAt(AT_FDCWD, file, file, why);
      if (fd >= 0) {
        *path = file;
        return fd;
      }
    }
    return -1;
  }
  const std::string directory = LockDirectory();
  const int dirFd = OpenLockDirectory(directory, why);
  if (dirFd < 0) return -1;
  const std::string file = directory + "/" + kLockName;
  const int fd = OpenLockFileAt(dirFd, kLockName, file, why);
  ::close(dirFd);
  if (fd >= 0) *path = file;
  return fd;
}

void Forget() {
  if (g_fd >= 0) ::close(g_fd);
  g_fd = -1;
  g_opened = false;
  g_told = false;
  g_path.clear();
  g_why.clear();
}

}  // namespace

bool HwLockAvailable(std::string* why) {
  std::string path, reason;
  const int fd = OpenLock(&path, &reason);
  if (fd >= 0) ::close(fd);
  if (why) *why = reason;
  return fd >= 0;
}

bool HwLockAcquire() {
  if (&Ports() != HardwarePorts()) return true;
  if (!g_opened) {
    g_opened = true;
    g_fd = OpenLock(&g_path, &g_why);
  }
  if (g_fd < 0) {
    // Unguarded, two instances could interleave bytes: the registers are
    // left alone.
    if (!g_told)
      WriteDiagnostic("kestrix: no safe lock for the BMC's registers: " + CleanedControls(g_why) +
                      "; the registers are not driven without it: remove it so that Kestrix makes it anew, "
                      "or use the kernel's IPMI driver, which needs no lock\n");
    g_told = true;
    return false;
  }
  Clock& clock = SystemClock();
  const uint64_t deadline = clock.Milliseconds() + kLockWaitMs;
  for (;;) {
    if (::flock(g_fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (clock.Milliseconds() >= deadline) return false;
    clock.SleepMs(kLockPollMs);
  }
}

void HwLockRelease() {
  if (g_fd >= 0) ::flock(g_fd, LOCK_UN);
}

const char* HwLockFilePath() { return g_path.c_str(); }

void HwLockUseFiles(const std::vector<std::string>& paths) {
  Forget();
  g_testFiles = paths;
  g_testDirectory.clear();
}

void HwLockUseDirectory(const std::string& directory) {
  Forget();
  g_testFiles.clear();
  g_testDirectory = directory;
}
