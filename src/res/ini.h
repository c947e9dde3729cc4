// INI file access: a cached reader of sections and key lines, and a writer
// that replaces the value of an existing key by rewriting the whole file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/regular_file.h"

struct IniEntry {
  std::string name;   // never empty; may begin with blanks
  std::string value;  // empty when the line has no value
};

struct IniSection {
  std::string name;
  std::vector<IniEntry> keys;  // file order, duplicates kept
};

// One per program. cachedFile is empty unless `sections` holds a complete
// parse of that file.
struct IniCache {
  std::string cachedFile;
  std::vector<IniSection> sections;  // file order, duplicates kept
};

inline constexpr int kIniCannotOpen = -1;
inline constexpr int kIniNotFound = -2;
inline constexpr int kIniMalformed = -3;

// The program's cache (tests inspect it; IniFree resets it).
IniCache& IniCacheInstance();

// Copies the value of `key` in `section` of `fileName` (or `defaultValue`
// when the file cannot be loaded or has no such key) into `out` like strncpy:
// at most outSize bytes, the rest zero-filled, unterminated when the source
// has outSize bytes or more. Returns the length of the source text.
size_t IniGetString(const char* section, const char* key, const char* defaultValue, char* out,
                    uint16_t outSize, const char* fileName);
// The value as a decimal integer (an empty value gives 0), or defaultValue.
int IniGetInt(const char* section, const char* key, int defaultValue, const char* fileName);
// Replaces the value of every occurrence of `key` in every section named
// `section` (both compared case-sensitively) and keeps every other byte of
// the file: comments, blank lines, spacing and line ends stay as they were,
// and every other key reads back with its value. 0 (also when the key does
// not occur: nothing is added), kIniCannotOpen (file missing or unreadable,
// the new file cannot be written, or `value` would not read back as itself:
// a line end, ';' or '=' in it, blanks around it, or a line grown past one
// read) or kIniMalformed (the reader would call the file malformed). On
// every failure the original is untouched.
int IniWriteString(const char* fileName, const char* section, const char* key, const char* value);
void IniFree();

// Parses fileName into the cache unless it already holds it: 0, kIniCannotOpen
// or kIniMalformed.
int IniLoad(const char* fileName);
// The same from `opened`, the trusted file of that name already open (the
// finder's), so that the name is not opened twice.
int IniLoad(const char* fileName, File opened);
// First match in file order, names compared case-insensitively (ASCII):
// 0 with the value in *out, or kIniNotFound.
int IniLookup(const char* section, const char* key, std::string* out);
