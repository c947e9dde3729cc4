// Files that are read to their end: only a regular file will do.
#pragma once
#include <cstdint>
#include <cstdio>

// Opens `path` for binary reading when it names a regular file; null for
// anything else (missing, a directory, a FIFO whose open would wait for a
// writer, a device that never ends).
std::FILE* OpenRegularFile(const char* path);
// What keeps a file that is read for settings or texts from being used.
enum class TrustProblem {
  None,
  Missing,         // nothing under that name (or it cannot be reached)
  Link,            // a symbolic link: not followed
  NotRegular,      // a FIFO, device, directory or socket
  ForeignOwner,    // owned by neither this user nor root
  OthersMayWrite,  // writable by its group or by others
  TooLarge,        // larger than the bound for its kind
};

struct TrustedFile {
  std::FILE* file = nullptr;  // open for binary reading when problem is None
  TrustProblem problem = TrustProblem::Missing;
  uint32_t owner = 0;         // of the file found
  uint64_t size = 0;
};

// The rule ssh applies to its own files: a regular file of this user or of
// root that neither its group nor others may write, at most `maxBytes` long.
// Opened once (no link followed, never waiting on a FIFO) and judged by fstat
// of that descriptor; the caller reads it through `file` and closes it.
TrustedFile OpenTrustedFile(const char* path, uint64_t maxBytes);
// The same rule for a directory (`path` itself, links followed): None when
// only this user or root can put names into it.
TrustProblem DirectoryTrust(const char* path, uint32_t* owner);

// The size in bytes of an open file, or 0 when it cannot be told.
uint64_t OpenFileSize(std::FILE* file);
// Moves an open file to byte `offset`; false when it cannot.
bool SeekOpenFile(std::FILE* file, uint64_t offset);

// Closes an open file when it goes out of scope.
class FileCloser {
 public:
  explicit FileCloser(std::FILE* file) : file_(file) {}
  ~FileCloser() {
    if (file_) std::fclose(file_);
  }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

 private:
  std::FILE* file_;
};
