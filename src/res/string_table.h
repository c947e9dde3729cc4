// Numbered UTF-16 strings read from a string file.
//
// The file is read into memory once, by the load; the texts are decoded from
// there, all at once by a preload or each at its first use.
// File: u32 count N; u32 offset[N]; u32 length[N] (units, with the 0);
// the strings back to back, UTF-16LE. The 16-bit word sum of the file is 0.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/error_codes.h"
#include "platform/regular_file.h"

struct AppConfig;

struct StringTable {
  char16_t* path = nullptr;
  File file;
  uint32_t count = 0;
  uint32_t* offsets = nullptr;
  uint32_t* lengths = nullptr;
  char16_t** strings = nullptr;
  char16_t* block = nullptr;
  uint8_t* image = nullptr;  // the whole file, read once by the load
  uint64_t imageSize = 0;
};

// Result codes of the table operations.
enum : int {
  kStrOk = 0,
  kStrNoPath = 1,
  kStrNoMemory = 2,
  kStrPathCopy = 3,
  kStrOpen = 4,
  kStrRead = 5,
  kStrWordSum = 6,
  kStrCountZero = 7,
  kStrBadTable = 8,
  kStrOutOfRange = 9,
  kStrNotLoaded = 10,
  kStrCountMismatch = 11,
};

void StringTableInit(StringTable* table);
int StringTableLoad(StringTable* table, const char16_t* path, uint32_t expectedCount);
// The same from `opened`, the trusted file of that path already open (the
// resource finder's), so that the path is not opened twice.
int StringTableLoad(StringTable* table, const char16_t* path, uint32_t expectedCount, File opened);
int StringTablePreload(StringTable* table);
// Whether every string lies inside the file (what a preload needs).
bool StringTableComplete(const StringTable* table);
const char16_t* StringTableGet(StringTable* table, uint32_t n);
int StringTableReleaseAll(StringTable* table);
int StringTableReleaseOne(StringTable* table, uint32_t n);
void StringTableFree(StringTable* table);

// Start-up: loads config.stringFile as the program's table, its texts decoded
// on first use; fails (-1) where a preload would.
ErrorCode StringFileOpen(const AppConfig& config);

// The program's string table (null before StringFileOpen).
StringTable* ProgramStrings();
// Replaces the program's table (tests); the previous one is freed. Takes
// ownership of a table made with new or MemNew.
void SetProgramStrings(StringTable* table);
void ProgramStringsFree();
// String n of the program's table; an empty text (never null) when missing.
// Safe from several threads at once (each text is decoded once).
const char16_t* Str(uint32_t n);
