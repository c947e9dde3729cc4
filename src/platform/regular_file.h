// Files that are read to their end: only a regular file will do.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// The owner of an open FILE: closes it when it goes out of scope.
class File {
 public:
  File() = default;
  explicit File(std::FILE* file) : file_(file) {}
  ~File() { Reset(); }
  File(File&& other) noexcept : file_(std::exchange(other.file_, nullptr)) {}
  File& operator=(File&& other) noexcept {
    if (this != &other) {
      Reset();
      file_ = std::exchange(other.file_, nullptr);
    }
    return *this;
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  std::FILE* get() const { return file_; }
  explicit operator bool() const { return file_ != nullptr; }
  std::FILE* Release() { return std::exchange(file_, nullptr); }
  void Reset() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
  }

 private:
  std::FILE* file_ = nullptr;
};

// Opens `path` for binary reading when it names a regular file; empty for
// anything else (missing, a directory, a FIFO whose open would wait for a
// writer, a device that never ends).
File OpenRegularFile(const char* path);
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
  File file;  // open for binary reading when problem is None
  TrustProblem problem = TrustProblem::Missing;
  uint32_t owner = 0;         // of the file found
  uint64_t size = 0;
};

// The rule ssh applies to its own files: a regular file of this user or of
// root that neither its group nor others may write, at most `maxBytes` long.
// Opened once (no link followed, never waiting on a FIFO) and judged by fstat
// of that descriptor; the caller reads it through `file`.
TrustedFile OpenTrustedFile(const char* path, uint64_t maxBytes);
// The same rule for a directory (`path` itself, links followed): None when
// only this user or root can put names into it.
TrustProblem DirectoryTrust(const char* path, uint32_t* owner);

// The size in bytes of an open file, or 0 when it cannot be told.
uint64_t OpenFileSize(std::FILE* file);
// Moves an open file to byte `offset`; false when it cannot.
bool SeekOpenFile(std::FILE* file, uint64_t offset);

enum class WholeFile {
  Read,
  TooLong,  // more than the bound
  Failed,   // no file, a read error or out of memory
};
// Reads an open file from where it stands to its end into *out, which is
// left empty unless the result is Read. Read to the end rather than to the
// size fstat tells, so files whose size is not known beforehand (sysfs) read
// whole as well; at most maxBytes + 1 bytes are ever held.
WholeFile ReadWholeFile(std::FILE* file, uint64_t maxBytes, std::vector<uint8_t>* out);
WholeFile ReadWholeFile(std::FILE* file, uint64_t maxBytes, std::string* out);

