/*
 * Chooses a per-user cache directory and guards what is read from it by checking owners and modes.
 * The directory is created first, then its whole path is checked; a read repeats the path check
 * before it opens the file. Failures come back as false or an empty string, without a reason.
 */
#include "platform/cache_files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

constexpr const char* kProgramDirectory = "/kestrix";

std::string Absolute(const char* value) { return value && value[0] == '/' ? value : ""; }

std::string OwnHome() {
  passwd entry;
  char buffer[16384];
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) != 0 || !found) return {};
  return Absolute(found->pw_dir);
}

bool Private(const struct stat& st) { return st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0; }

bool MakeOne(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string CacheDirectory() {
  std::string base = Absolute(std::getenv("XDG_CACHE_HOME"));
  if (base.empty()) {
    base = Absolute(std::getenv("HOME"));
    if (base.empty()) base = OwnHome();
    if (!base.empty()) base += "/.cache";
  }
  return base.empty() ? base : base + kProgramDirectory;
}

// Walks the path from the top: /a/b is checked as /a, then as /a/b. lstat makes a symbolic link at
// either level fail, and each level must belong to this user or root. A directory that others can
// write passes only with the sticky bit, so mode 1777 passes and 0777 does not.
bool TrustedDirectory(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  for (size_t end = 0; end != std::string::npos;) {
    end = path.find('/', end + 1);
    const std::string prefix = end == std::string::npos ? path : path.substr(0, end == 0 ? 1 : end);
    if (prefix.size() > 1 && prefix.back() == '/') continue;
    struct stat st;
    if (::lstat(prefix.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (st.st_uid != ::geteuid() && st.st_uid != 0) return false;
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0) return false;
  }
  return true;
}

// Creates at most the last two levels, so the grandparent must exist already.
bool MakePrivateDirectory(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return false;
  if (!MakeOne(path.substr(0, slash)) || !MakeOne(path)) return false;
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && Private(st) && TrustedDirectory(path);
}

bool ReadPrivateFile(const std::string& path, size_t maxBytes, std::string* bytes) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || !TrustedDirectory(path.substr(0, slash == 0 ? 1 : slash))) return false;
  // O_NONBLOCK keeps a FIFO from blocking the open; the checks then use the descriptor, so they
  // describe the very file that is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && Private(st) && st.st_size >= 0 &&
            static_cast<uint64_t>(st.st_size) <= maxBytes;
  std::string out;
  if (ok) {
    out.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (ok && done < out.size()) {
      const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // End of file before the measured size means the file shrank; the call then fails with
      // *bytes untouched.
      if (n <= 0) ok = false;
      else done += static_cast<size_t>(n);
    }
  }
  ::close(fd);
  if (ok) *bytes = std::move(out);
  return ok;
}

bool MayReplacePrivateFile(const std::string& path) {
  struct stat st;
  // Nothing there yet counts as replaceable.
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}
