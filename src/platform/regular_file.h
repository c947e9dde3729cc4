// Files that are read to their end: only a regular file will do.
#pragma once
#include <cstdint>
#include <cstdio>

// Opens `path` for binary reading when it names a regular file; null for
// anything else (missing, a directory, a FIFO whose open would wait for a
// writer, a device that never ends).
std::FILE* OpenRegularFile(const char* path);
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
