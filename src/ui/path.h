// Path operations on UTF-16 paths in DOS form (drive "X:" or "\\name",
// backslash separators, 8.3 names) that also take '/' as a separator, and
// probes of the Linux file system. Probe paths map to bytes unit by unit.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/error_codes.h"

// Each part of a split holds at most this many units.
inline constexpr size_t kSplitPartMax = 146;
// The buffer WideSplitPath fills: four terminated parts.
inline constexpr size_t kSplitBufferUnits = 4 * (kSplitPartMax + 1);
// NormalizePath works on this many units; its path buffer holds one more.
inline constexpr size_t kNormalizePathMax = 259;

// ProbeWritable and TargetMediumWritable results.
inline constexpr int32_t kProbeWriteProtected = 1;
inline constexpr int32_t kProbeWritable = 2;
inline constexpr int32_t kProbeNotAccessible = 3;

// Splits `path` into drive, directory (with its trailing separator), name and
// extension (with its dot), stored one after another in `buffer`
// (kSplitBufferUnits units); each given out pointer points at its part.
void WideSplitPath(const char16_t* path, char16_t* buffer, char16_t** drive, char16_t** directory,
                   char16_t** name, char16_t** extension);
// Rewrites `path` (kNormalizePathMax + 1 units) in place as a clean absolute
// directory: relative to `base` unless it holds ":\" (or ":/") or starts with
// '/'; doubled separators, "." and ".." components resolved.
void NormalizePath(const char16_t* base, char16_t* path);
// Shortens `path` in place to at most `max` units for display: the part up
// to the first separator, "..", and the tail. Returns path.
char16_t* ShortenPath(char16_t* path, uint32_t max);
// True when the path has no separator or its first run of separators ends it.
bool IsRootPath(const char16_t* path);
// False for an empty name and for one holding a blank, '/', '\', '!', '*',
// ';' or two dots in a row.
bool NameCharsValid(const char16_t* name);
// 1 to 8 units before the first dot and at most 3 after it.
bool NameIs8Dot3(const char16_t* name);

// 0 when the path names an existing file (or directory), else kStatusFileNotFound.
StatusWord FileExists(const char16_t* path);
// 0 when the process could change into the directory, else
// kStatusDirNotAccessible. The current directory is never changed.
StatusWord DirectoryAccessible(const char16_t* directory);
// Creates and removes a uniquely named file in `directory`: kProbeWritable;
// a read-only file system: kProbeWriteProtected; any other failure:
// kProbeNotAccessible.
int32_t ProbeWritable(const char16_t* directory);
// Whether the medium that is to hold `fileName` accepts it: a name with a DOS
// drive ("c:...") probes that drive's root; any other name asks the file
// system of its directory ("." when it has none; the nearest existing one
// above it when it does not exist) whether it is mounted read-only
// (kProbeWriteProtected), unreachable (kProbeNotAccessible) or writable
// (kProbeWritable), whatever the directory's permissions.
int TargetMediumWritable(const char16_t* fileName);
