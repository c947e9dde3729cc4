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

// A string file in memory: the image read once by Load, its tables, and the
// texts decoded from it (all at once by Preload, else each at its first Get).
// The free functions below are the same operations on a table pointer.
class StringTable {
 public:
  StringTable() = default;
  StringTable(const StringTable&) = delete;
  StringTable& operator=(const StringTable&) = delete;
  ~StringTable() { Free(); }

  // kStrOk or the failure; a failed load leaves the table empty. `opened`,
  // when open, is the trusted file of that path (not opened again).
  int Load(std::u16string_view path, uint32_t expectedCount, File opened = File());
  int Preload();
  // Whether every string lies inside the file (what a preload needs).
  bool Complete() const;
  // String n, decoded at its first use; null when missing or unreadable.
  // Safe from several threads at once (the first decoded copy is kept).
  const char16_t* Get(uint32_t n);
  int ReleaseAll();
  int ReleaseOne(uint32_t n);
  void Free();

  uint32_t Count() const { return count_; }
  bool Loaded() const { return !strings_.empty(); }
  bool FileOpen() const { return static_cast<bool>(file_); }
  const std::u16string& Path() const { return path_; }
  // What Get would give without decoding: null while string n is not decoded.
  const char16_t* Decoded(uint32_t n) const { return n < count_ ? strings_[n] : nullptr; }
  // The preload's block of every text (null without a preload) and string
  // n's place in the file.
  const char16_t* Block() const { return block_.empty() ? nullptr : block_.data(); }
  uint32_t Offset(uint32_t n) const { return n < count_ ? offsets_[n] : 0; }

 private:
  int Failed(int code);
  int ReadImage();
  bool DecodeUnits(uint64_t at, char16_t* dst, uint64_t units) const;

  std::u16string path_;
  File file_;
  uint32_t count_ = 0;
  std::vector<uint32_t> offsets_;
  std::vector<uint32_t> lengths_;
  // Decoded texts: into block_ after a preload, else each its own allocation.
  std::vector<char16_t*> strings_;
  std::vector<char16_t> block_;
  std::vector<uint8_t> image_;  // the whole file, read once by the load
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
