#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

std::FILE* OpenRegularFile(const char* path) {
  if (!path) return nullptr;
  // Non-blocking, so that a FIFO cannot hold the open; blocking again once
  // the file is known to be regular.
  int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "rb");
  if (!file) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return file;
}

uint64_t OpenFileSize(std::FILE* file) {
  struct stat st {};
  if (!file || ::fstat(::fileno(file), &st) != 0 || st.st_size < 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

bool SeekOpenFile(std::FILE* file, uint64_t offset) {
  if (!file || offset > static_cast<uint64_t>(INT64_MAX)) return false;
  return ::fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

namespace {

TrustProblem Judge(const struct stat& st) {
  if (st.st_uid != ::geteuid() && st.st_uid != 0) return TrustProblem::ForeignOwner;
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return TrustProblem::OthersMayWrite;
  return TrustProblem::None;
}

}  // namespace

TrustedFile OpenTrustedFile(const char* path, uint64_t maxBytes) {
  TrustedFile result;
  if (!path || !path[0]) return result;
  int fd;
  do {
    fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    struct stat link {};
    if (errno == ELOOP && ::lstat(path, &link) == 0 && S_ISLNK(link.st_mode)) {
      result.problem = TrustProblem::Link;
      result.owner = link.st_uid;
    }
    return result;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return result;
  }
  result.owner = st.st_uid;
  result.size = static_cast<uint64_t>(st.st_size);
  result.problem = !S_ISREG(st.st_mode) ? TrustProblem::NotRegular : Judge(st);
  if (result.problem == TrustProblem::None && result.size > maxBytes) result.problem = TrustProblem::TooLarge;
  if (result.problem == TrustProblem::None && ::fcntl(fd, F_SETFL, 0) == 0) result.file = ::fdopen(fd, "rb");
  if (!result.file) {
    ::close(fd);
    if (result.problem == TrustProblem::None) result.problem = TrustProblem::Missing;
  }
  return result;
}

TrustProblem DirectoryTrust(const char* path, uint32_t* owner) {
  struct stat st {};
  if (!path || ::stat(path, &st) != 0) return TrustProblem::Missing;
  if (owner) *owner = st.st_uid;
  if (!S_ISDIR(st.st_mode)) return TrustProblem::NotRegular;
  return Judge(st);
}
