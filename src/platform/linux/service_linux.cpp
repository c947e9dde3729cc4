/*
 * Gives a long-running process its signal flags, an interruptible wait, a few file system helpers
 * and an append-only file that survives being moved away. The handlers do nothing but set g_stop
 * or g_reopen; ordinary code polls these flags or sleeps in ServiceWait, which returns early once
 * one is set. AppendFile remembers the device and inode it opened and compares them with the path
 * before each write.
 */
#include "platform/service.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/linux/write_all.h"

namespace {

volatile sig_atomic_t g_stop = 0;
volatile sig_atomic_t g_reopen = 0;

void OnStop(int) { g_stop = 1; }
void OnReopen(int) { g_reopen = 1; }

void Handle(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // reads and writes go on; the wait is cut short
  sigaction(sig, &action, nullptr);
}

}  // namespace

void ServiceSignalsInstall() {
  Handle(SIGTERM, OnStop);
  Handle(SIGINT, OnStop);
  Handle(SIGHUP, OnReopen);
  ::signal(SIGPIPE, SIG_IGN);  // a reader that went away is a failed write
}

bool ServiceStopRequested() { return g_stop != 0; }

namespace {
struct sigaction g_savedTerm {};
struct sigaction g_savedInt {};
}  // namespace

// Takes over only SIGTERM and SIGINT until the destructor puts the old actions back. These are
// kept in file-level variables, so scopes must not nest: an inner one would overwrite what the
// outer one saved.
StopSignalScope::StopSignalScope() {
  struct sigaction action {};
  action.sa_handler = OnStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, &g_savedTerm);
  sigaction(SIGINT, &action, &g_savedInt);
}

StopSignalScope::~StopSignalScope() {
  sigaction(SIGTERM, &g_savedTerm, nullptr);
  sigaction(SIGINT, &g_savedInt, nullptr);
}

// Reading the request also clears it, so several SIGHUPs before one call count as a single reopen.
bool ServiceTakeReopenRequest() {
  if (!g_reopen) return false;
  g_reopen = 0;
  return true;
}

void ServiceRequestStop() { g_stop = 1; }
void ServiceRequestReopen() { g_reopen = 1; }
void ServiceClearRequests() {
  g_stop = 0;
  g_reopen = 0;
}

void ServiceWait(uint64_t ms) {
  // The signals are blocked between the look at the flags and the wait,
  // which lets them in atomically: none is missed in between.
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGTERM);
  sigaddset(&block, SIGINT);
  sigaddset(&block, SIGHUP);
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    sigprocmask(SIG_BLOCK, &block, &old);
    // The flags are left set, so after a stop request later waits return at once until
    // ServiceClearRequests.
    if (g_stop || g_reopen) {
      sigprocmask(SIG_SETMASK, &old, nullptr);
      return;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The nanosecond part may be negative and still adds up: from 10.9 s to 12.1 s gives 2000 -
    // 800 = 1200 ms.
    const int64_t done = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    if (done >= static_cast<int64_t>(ms)) {
      sigprocmask(SIG_SETMASK, &old, nullptr);
      return;
    }
    const int64_t left = static_cast<int64_t>(ms) - done;
    // 1500 ms left becomes 1 s and 500000000 ns. Another signal may end ppoll early; the loop then
    // measures again and waits only for the rest.
    timespec wait{static_cast<time_t>(left / 1000), static_cast<long>(left % 1000) * 1000000L};
    ::ppoll(nullptr, 0, &wait, &old);
    sigprocmask(SIG_SETMASK, &old, nullptr);
  }
}

int64_t UtcSecondsNow() { return static_cast<int64_t>(::time(nullptr)); }

bool RunningAsRoot() { return ::geteuid() == 0; }

bool MakeDirectories(const std::string& path, unsigned mode) {
  if (path.empty()) return false;
  // The search starts at 1 to skip a leading slash: "/a/b" makes "/a", then "/a/b".
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = slash == std::string::npos ? path : path.substr(0, slash);
    if (!part.empty() && ::mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  // mkdir reports EEXIST for a plain file too, so the end result must be checked to be a
  // directory.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeFilePrivate(const std::string& path) { return ::chmod(path.c_str(), 0600) == 0; }

// Free space counts only blocks open to unprivileged users, so it can be less than what is unused.
bool DiskSpace(const std::string& path, uint64_t* freeBytes, uint64_t* totalBytes) {
  struct statvfs vfs {};
  if (::statvfs(path.c_str(), &vfs) != 0) return false;
  *freeBytes = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  *totalBytes = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
  return true;
}

AppendFile::~AppendFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool AppendFile::Open(const std::string& path) {
  path_ = path;
  return Reopen();
}

bool AppendFile::Reopen() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd_ < 0) return false;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return false;
  device_ = st.st_dev;
  inode_ = st.st_ino;
  return true;
}

// When the file was renamed or deleted, the path no longer leads to the remembered inode, and
// Reopen creates or opens the file now under that name.
bool AppendFile::FollowMove() {
  struct stat st {};
  if (fd_ >= 0 && ::stat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_) return true;
  return Reopen();
}

bool AppendFile::Write(std::string_view bytes) {
  if (!FollowMove()) return false;
  return WriteAll(fd_, bytes.data(), bytes.size());
}
