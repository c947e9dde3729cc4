// Opening a file that is to be read to its end: only a regular file will do.
#pragma once
#include <sys/stat.h>

#include <cstdio>

// Opens `path` for binary reading when it names a regular file; null for
// anything else (missing, a directory, a FIFO whose open would wait for a
// writer, a device that never ends). `info`, when given, receives its stat.
std::FILE* OpenRegularFile(const char* path, struct stat* info = nullptr);
