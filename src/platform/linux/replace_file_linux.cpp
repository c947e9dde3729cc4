#include "platform/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

ReplaceStep g_failAt = ReplaceStep::None;

bool Injected(ReplaceStep step) {
  if (g_failAt != step) return false;
  errno = EIO;
  return true;
}

// Makes the rename itself durable; a directory that cannot be synced changes
// nothing about the result.
void SyncDirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// New files are named "<target>.kestrix-<pid>-XXXXXX", so that one a killed
// process left behind can be told from one another process is writing.
constexpr char kTempTag[] = ".kestrix-";

std::string TempPattern(const std::string& path) {
  return path + kTempTag + std::to_string(::getpid()) + "-XXXXXX";
}

// Removes the new files of earlier replacements of `path` whose process is
// gone (killed before it could rename or remove them).
void RemoveStrays(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + kTempTag;
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // <pid>-XXXXXX
    const std::string rest = name.substr(prefix.size());
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || rest.size() != dash + 7 ||
        rest.find_first_not_of("0123456789") != dash)
      continue;
    const long pid = std::strtol(rest.c_str(), nullptr, 10);
    if (pid <= 0 || pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      ::unlinkat(::dirfd(dir), name.c_str(), 0);
  }
  ::closedir(dir);
}

}  // namespace

void ReplaceFailAt(ReplaceStep step) { g_failAt = step; }

bool FileReplacement::Open(const std::string& path) {
  Abort();
  failed_ = false;
  path_ = path;
  if (path_.empty()) {
    errno = ENOENT;
    return false;
  }
  // Through a symbolic link the file it names is replaced, as a write in
  // place would do; a link to nothing yet can only be written through.
  struct stat link {};
  if (::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char* resolved = ::realpath(path_.c_str(), nullptr);
    if (!resolved) return OpenInPlace();
    path_ = resolved;
    std::free(resolved);
  }
  struct stat st {};
  const bool exists = ::stat(path_.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    errno = EINVAL;  // nothing can be renamed over a device or a directory
    return OpenInPlace();
  }
  // A file this process may not write is not replaced either.
  if (exists && ::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0) return false;

  RemoveStrays(path_);
  std::string pattern = TempPattern(path_);
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  const int fd = Injected(ReplaceStep::Create) ? -1 : ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return OpenInPlace();
  mode_t mode;
  if (exists) {
    // The owner where the process may give it (root may); the mode after it,
    // as a change of owner can clear the set-id bits.
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
    }
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    const int error = errno;
    ::close(fd);
    ::unlink(name.data());
    errno = error;
    return OpenInPlace();
  }
  temp_ = name.data();
  return true;
}

bool FileReplacement::OpenInPlace() {
  if (fallback_ != ReplaceFallback::WriteInPlace) return false;
  file_ = std::fopen(path_.c_str(), "wb");
  return file_ != nullptr;
}

bool FileReplacement::Write(std::string_view bytes) {
  if (!file_ || failed_) return false;
  if (Injected(ReplaceStep::Write) || std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    failed_ = true;
  return !failed_;
}

bool FileReplacement::Commit() {
  if (!file_) return false;
  // A device written in place may not know fsync; only the new file is synced.
  bool ok = !failed_ && std::fflush(file_) == 0 && !std::ferror(file_) &&
            (temp_.empty() || (!Injected(ReplaceStep::Sync) && ::fsync(::fileno(file_)) == 0));
  int error = errno;
  if (std::fclose(file_) != 0) {
    if (ok) error = errno;
    ok = false;
  }
  file_ = nullptr;
  if (ok && !temp_.empty()) {
    ok = !Injected(ReplaceStep::Rename) && ::rename(temp_.c_str(), path_.c_str()) == 0;
    error = errno;
    if (ok) {
      temp_.clear();
      SyncDirectoryOf(path_);
    }
  }
  Abort();
  errno = error;
  return ok;
}

void FileReplacement::Abort() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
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
