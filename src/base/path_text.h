// Operations on the text of UTF-16 paths in DOS form (drive "X:" or
// "\\name", backslash separators, 8.3 names) that also take '/' as a
// separator. Nothing here asks the file system.
#pragma once
#include <cstddef>
#include <cstdint>

// Each part of a split holds at most this many units.
inline constexpr size_t kSplitPartMax = 146;
// The buffer WideSplitPath fills: four terminated parts.
inline constexpr size_t kSplitBufferUnits = 4 * (kSplitPartMax + 1);
// NormalizePath works on this many units; its path buffer holds one more.
inline constexpr size_t kNormalizePathMax = 259;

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
