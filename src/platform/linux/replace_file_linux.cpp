#include "platform/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>

#include "platform/linux/write_all.h"

namespace {

ReplaceStep g_failAt = ReplaceStep::None;
std::function<void(const std::string&)> g_beforeRename;
ReplaceRefusalInfo g_lastRefusal;

bool Injected(ReplaceStep step) {
  if (g_failAt != step) return false;
  errno = EIO;
  return true;
}

// New files are named "<target>.kestrix-<pid>-XXXXXX", so that one a killed
// process left behind can be told from one another process is writing.
constexpr char kTempTag[] = ".kestrix-";
constexpr size_t kTempTagLength = sizeof kTempTag - 1;
constexpr size_t kSuffixLength = 6;
constexpr int kTempNameAttempts = 100;

bool IsDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The pid in a new file's name, or 0 when the name is not one.
long PidOfTempName(const std::string& name) {
  const size_t tag = name.rfind(kTempTag);
  if (tag == std::string::npos || tag == 0) return 0;
  const std::string_view rest = std::string_view(name).substr(tag + kTempTagLength);
  const size_t dash = rest.find('-');
  if (dash == std::string_view::npos || rest.size() != dash + 1 + kSuffixLength || !IsDigits(rest.substr(0, dash)))
    return 0;
  if (dash > 9) return 0;
  return std::strtol(std::string(rest.substr(0, dash)).c_str(), nullptr, 10);
}

// Removes from the directory the new files of earlier replacements (of any
// target) whose process is gone: killed before it could rename or remove
// them. Only this user's own regular files are touched.
void RemoveStrays(int dirFd) {
  const int listFd = ::dup(dirFd);
  if (listFd < 0) return;
  DIR* dir = ::fdopendir(listFd);
  if (!dir) {
    ::close(listFd);
    return;
  }
  ::rewinddir(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    const long pid = PidOfTempName(name);
    if (pid <= 0 || pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid())
      ::unlinkat(dirFd, name.c_str(), 0);
  }
  ::closedir(dir);
}

std::string RandomSuffix() {
  // Unpredictable, so that names planted in advance cannot use up the tries.
  static std::mt19937 generator(std::random_device{}());
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix;
  for (size_t i = 0; i < kSuffixLength; ++i) suffix.push_back(kLetters[generator() % (sizeof kLetters - 1)]);
  return suffix;
}

// "<name>.kestrix-<pid>-" with the name cut so the whole stays a valid name.
std::string TempPrefix(const std::string& name) {
  const std::string tail = kTempTag + std::to_string(::getpid()) + "-";
  const size_t room = NAME_MAX - tail.size() - kSuffixLength;
  return name.substr(0, room) + tail;
}

bool OwnedByUserOrRoot(const struct stat& st) { return st.st_uid == ::geteuid() || st.st_uid == 0; }

// Others may put names into it: sticky (as /tmp) or writable by everyone.
bool SharedDirectory(const struct stat& dir) { return (dir.st_mode & (S_ISVTX | S_IWOTH)) != 0; }

mode_t UmaskMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

void ReplaceFailAt(ReplaceStep step) { g_failAt = step; }
void ReplaceBeforeRename(std::function<void(const std::string&)> hook) { g_beforeRename = std::move(hook); }
const ReplaceRefusalInfo& LastReplaceRefusal() { return g_lastRefusal; }

FileReplacement::~FileReplacement() { Abort(); }

bool FileReplacement::Refuse(ReplaceRefusal kind, uid_t owner) {
  refusal_ = {kind, path_, owner};
  g_lastRefusal = refusal_;
  CloseDirectory();
  errno = kind == ReplaceRefusal::NotRegular ? EINVAL : EPERM;
  return false;
}

void FileReplacement::CloseDirectory() {
  if (dirFd_ >= 0) ::close(dirFd_);
  dirFd_ = -1;
}

bool FileReplacement::Open(const std::string& path) {
  Abort();
  failed_ = false;
  path_ = path;
  refusal_ = {};
  g_lastRefusal = {};
  const size_t slash = path.rfind('/');
  name_ = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (name_.empty()) {
    errno = path.empty() ? ENOENT : EISDIR;
    return false;
  }
  // The directory is resolved here once; every later step works on it.
  do {
    dirFd_ = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (dirFd_ < 0 && errno == EINTR);
  if (dirFd_ < 0) return false;
  struct stat dir {};
  if (::fstat(dirFd_, &dir) != 0) {
    const int error = errno;
    CloseDirectory();
    errno = error;
    return false;
  }

  struct stat target {};
  bool exists = false;
  bool keepOwnerAndMode = false;
  if (::fstatat(dirFd_, name_.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0) {
    exists = true;
    if (S_ISLNK(target.st_mode)) {
      // The link itself is replaced; only one this user (or root) made, in a
      // directory nobody else may have put it into.
      if (!OwnedByUserOrRoot(target) || !OwnedByUserOrRoot(dir) ||
          (SharedDirectory(dir) && target.st_uid != ::geteuid()))
        return Refuse(ReplaceRefusal::ForeignLink, target.st_uid);
      exists = false;
    } else if (!S_ISREG(target.st_mode)) {
      return Refuse(ReplaceRefusal::NotRegular, target.st_uid);
    } else if (SharedDirectory(dir) && target.st_uid != ::geteuid()) {
      return Refuse(ReplaceRefusal::ForeignFile, target.st_uid);
    } else {
      // A file this process may not write is not replaced either.
      if (::faccessat(dirFd_, name_.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
        const int error = errno;
        CloseDirectory();
        errno = error;
        return false;
      }
      keepOwnerAndMode = target.st_uid == ::geteuid();
    }
  } else if (errno != ENOENT) {
    const int error = errno;
    CloseDirectory();
    errno = error;
    return false;
  }

  RemoveStrays(dirFd_);
  const std::string prefix = TempPrefix(name_);
  int fd = -1;
  if (Injected(ReplaceStep::Create)) {
  } else {
    for (int attempt = 0; attempt < kTempNameAttempts && fd < 0; ++attempt) {
      temp_ = prefix + RandomSuffix();
      fd = ::openat(dirFd_, temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0 && errno != EEXIST && errno != EINTR) break;
    }
  }
  if (fd < 0) {
    const int error = errno;
    temp_.clear();
    if (exists && OpenInPlace(target)) return true;
    CloseDirectory();
    errno = error;
    return false;
  }
  mode_t mode = UmaskMode();
  if (keepOwnerAndMode) {
    // The group where the process may give it; the mode after it, as a
    // change of owner can clear the set-id bits.
    if (::fchown(fd, static_cast<uid_t>(-1), target.st_gid) != 0) {
    }
    mode = target.st_mode & 07777;
  }
  ::fchmod(fd, mode);
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    const int error = errno;
    ::close(fd);
    ::unlinkat(dirFd_, temp_.c_str(), 0);
    temp_.clear();
    CloseDirectory();
    errno = error;
    return false;
  }
  return true;
}

// The regular file found by the look-up, opened through the directory and
// checked to be that same file before it is truncated.
bool FileReplacement::OpenInPlace(const struct stat& target) {
  if (fallback_ != ReplaceFallback::WriteInPlace || !S_ISREG(target.st_mode)) return false;
  const int fd = ::openat(dirFd_, name_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != target.st_dev || st.st_ino != target.st_ino ||
      ::fcntl(fd, F_SETFL, 0) != 0 || ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    errno = EAGAIN;
    return false;
  }
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    ::close(fd);
    return false;
  }
  return true;
}

namespace {

// Pieces from this size on go to the file in one write(2), past the stream's
// buffer (emptied first, so the bytes stay in order).
constexpr size_t kDirectWriteBytes = 16 * 1024;

}  // namespace

bool FileReplacement::Write(std::string_view bytes) {
  if (!file_ || failed_) return false;
  if (Injected(ReplaceStep::Write)) {
    failed_ = true;
  } else if (bytes.size() >= kDirectWriteBytes) {
    failed_ = std::fflush(file_) != 0 || !WriteAll(::fileno(file_), bytes.data(), bytes.size());
  } else if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    failed_ = true;
  }
  return !failed_;
}

bool FileReplacement::Commit() {
  if (!file_) return false;
  bool ok = !failed_ && std::fflush(file_) == 0 && !std::ferror(file_) && !Injected(ReplaceStep::Sync) &&
            ::fsync(::fileno(file_)) == 0;
  int error = errno;
  if (std::fclose(file_) != 0) {
    if (ok) error = errno;
    ok = false;
  }
  file_ = nullptr;
  if (ok && !temp_.empty()) {
    if (g_beforeRename) g_beforeRename(path_);
    ok = !Injected(ReplaceStep::Rename) && ::renameat(dirFd_, temp_.c_str(), dirFd_, name_.c_str()) == 0;
    error = errno;
    if (ok) {
      temp_.clear();
      // Makes the rename itself durable; a directory that cannot be synced
      // changes nothing about the result.
      ::fsync(dirFd_);
    }
  }
  Abort();
  errno = error;
  return ok;
}

void FileReplacement::Abort() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temp_.empty() && dirFd_ >= 0) ::unlinkat(dirFd_, temp_.c_str(), 0);
  temp_.clear();
  CloseDirectory();
}

bool ReplaceFile(const std::string& path, std::string_view bytes, ReplaceFallback fallback) {
  FileReplacement replacement(fallback);
  if (!replacement.Open(path) || !replacement.Write(bytes)) {
    const int error = errno;
    replacement.Abort();
    errno = error;
    return false;
  }
  return replacement.Commit();
}
