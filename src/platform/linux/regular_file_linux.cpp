/*
 * Opens files and checks the open descriptor, not the name, before wrapping it in a stdio stream
 * that can be sized, sought or read whole under a byte limit. OpenTrustedFile also tests owner,
 * write permissions and size, and reports the first test that fails; DirectoryTrust shares its
 * Judge step. Both ReadWholeFile overloads go through ReadToEnd, which leaves the output empty
 * unless the whole file fitted.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/mem.h"

File OpenRegularFile(const char* path) {
  if (!path) return File();
  // Non-blocking, so that a FIFO cannot hold the open; blocking again once
  // the file is known to be regular.
  int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return File();
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
    ::close(fd);
    return File();
  }
  std::FILE* file = ::fdopen(fd, "rb");
  if (!file) {
    // close may overwrite errno, and the caller should see why fdopen failed.
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return File(file);
}

uint64_t OpenFileSize(std::FILE* file) {
  struct stat st {};
  if (!file || ::fstat(::fileno(file), &st) != 0 || st.st_size < 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

bool SeekOpenFile(std::FILE* file, uint64_t offset) {
  // off_t is signed, so an offset above INT64_MAX would turn negative in the cast.
  if (!file || offset > static_cast<uint64_t>(INT64_MAX)) return false;
  return ::fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

namespace {

template <class Bytes>
WholeFile ReadToEnd(std::FILE* file, uint64_t maxBytes, Bytes* out) {
  out->clear();
  if (!file) return WholeFile::Failed;
  constexpr size_t kChunk = 16384;
  bool fits = true;
  // One net around the whole read: the size fstat tells is only a hint.
  const bool read = MemTry([&] {
    out->reserve(static_cast<size_t>(std::min(OpenFileSize(file), maxBytes)));
    for (;;) {
      const size_t had = out->size();
      // Fill what is reserved first; a byte past the bound is enough to
      // tell that the file is too long.
      size_t room = out->capacity() > had ? out->capacity() - had : kChunk;
      const uint64_t left = maxBytes - had;
      // had never exceeds maxBytes here, so left cannot wrap. With maxBytes 10, nothing read and
      // room 16, left is 10 and room becomes 11; an eleventh byte proves the file too long.
      if (left < room) room = static_cast<size_t>(left) + 1;
      out->resize(had + room);
      const size_t n = std::fread(out->data() + had, 1, room, file);
      out->resize(had + n);
      if (out->size() > maxBytes) {
        fits = false;
        return;
      }
      if (n < room) return;
      // A full read does not tell whether the end was reached. Peeking one byte avoids growing the
      // buffer just to find out.
      const int next = std::fgetc(file);
      if (next == EOF) return;
      std::ungetc(next, file);
    }
  });
  const WholeFile result = !read || std::ferror(file) ? WholeFile::Failed : fits ? WholeFile::Read : WholeFile::TooLong;
  if (result != WholeFile::Read) out->clear();
  return result;
}

TrustProblem Judge(const struct stat& st) {
  // Files of root are accepted besides the user's own. Mode 0644 then passes, while 0664 gives
  // OthersMayWrite.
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
    // ELOOP can also come from a loop among the parent directories, so lstat confirms that the
    // last name itself is a link.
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
  if (result.problem == TrustProblem::None && ::fcntl(fd, F_SETFL, 0) == 0) result.file = File(::fdopen(fd, "rb"));
  // Reached with no stream after a failed check, fcntl or fdopen; the descriptor is then still
  // ours to close.
  if (!result.file) {
    ::close(fd);
    if (result.problem == TrustProblem::None) result.problem = TrustProblem::Missing;
  }
  return result;
}

TrustProblem DirectoryTrust(const char* path, uint32_t* owner) {
  struct stat st {};
  // Unlike OpenTrustedFile, stat follows a link, so the directory it leads to is judged.
  if (!path || ::stat(path, &st) != 0) return TrustProblem::Missing;
  if (owner) *owner = st.st_uid;
  if (!S_ISDIR(st.st_mode)) return TrustProblem::NotRegular;
  return Judge(st);
}

WholeFile ReadWholeFile(std::FILE* file, uint64_t maxBytes, std::vector<uint8_t>* out) {
  return ReadToEnd(file, maxBytes, out);
}

WholeFile ReadWholeFile(std::FILE* file, uint64_t maxBytes, std::string* out) {
  return ReadToEnd(file, maxBytes, out);
}
