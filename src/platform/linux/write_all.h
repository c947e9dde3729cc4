// A whole buffer written to a descriptor, across short writes and signals.
// Only write(2): safe in a signal handler too.
#pragma once
#include <unistd.h>

#include <cerrno>
#include <cstddef>

inline bool WriteAll(int fd, const char* bytes, size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}
