/*
 * Reads a secret from the first line of a file that belongs to the effective user and gives nobody
 * else any access. The output is cleared first and filled only at the end, so every result but Ok
 * leaves it empty.
 */
#include "platform/secret_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr size_t kSecretFileLimit = 4096;
}

SecretFileResult ReadSecretFile(const char* path, std::string* secret) {
  secret->clear();
  if (!path || !*path) return SecretFileResult::Unreadable;
  // Non-blocking, so that a FIFO cannot hold the open; the checks look at
  // the file that is open, not at the name.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return SecretFileResult::Unreadable;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return SecretFileResult::Unreadable;
  }
  // Root's files get no exception here, and read access for the group is already too much: 0600
  // passes, 0640 is refused.
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    ::close(fd);
    return SecretFileResult::Refused;
  }
  std::string bytes;
  char buffer[512];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      ::close(fd);
      return SecretFileResult::Unreadable;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    if (bytes.size() > kSecretFileLimit || bytes.find('\n') != std::string::npos) break;
  }
  ::close(fd);
  const size_t end = bytes.find('\n');
  if (end != std::string::npos) bytes.resize(end);
  // Handles CRLF line ends: "abc\r\n" is cut to "abc\r" and then to "abc".
  if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
  *secret = std::move(bytes);
  return SecretFileResult::Ok;
}

bool StdErrIsTerminal() { return ::isatty(2) == 1; }
