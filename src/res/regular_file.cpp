#include "res/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

std::FILE* OpenRegularFile(const char* path, struct stat* info) {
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
    ::close(fd);
    return nullptr;
  }
  if (info) *info = st;
  return file;
}
