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
