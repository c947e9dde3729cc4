#include "res/string_table.h"

#include <atomic>
#include <cstring>
#include <string>

#include "base/mem.h"
#include "base/wide.h"
#include "platform/regular_file.h"
#include "res/config.h"
#include "res/resource_path.h"

namespace {

// The program's table, from StringFileOpen to ProgramStringsFree.
StringTable*& ProgramTable() {
  static StringTable* table = nullptr;
  return table;
}

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The file's bytes, read once at the load; reads past the end fail as the
// file's would.
class ImageReader {
 public:
  ImageReader(const uint8_t* bytes, uint64_t size) : bytes_(bytes), size_(size) {}
  void Seek(uint64_t at) { at_ = at; }
  bool ReadU32(uint32_t* value) {
    if (at_ + 4 > size_) return false;
    *value = Le32(bytes_ + at_);
    at_ += 4;
    return true;
  }

 private:
  const uint8_t* bytes_;
  uint64_t size_;
  uint64_t at_ = 0;
};

// Decodes `units` UTF-16LE units at byte `at` of the image into dst; false
// when they reach past its end.
bool DecodeUnits(const StringTable* table, uint64_t at, char16_t* dst, uint64_t units) {
  if (at + 2 * units > table->imageSize) return false;
  const uint8_t* p = table->image + at;
  for (uint64_t i = 0; i < units; ++i, p += 2) dst[i] = static_cast<char16_t>(Le16(p));
  return true;
}

// Sum of the complete 16-bit words of the image.
uint16_t WordSum(const uint8_t* bytes, uint64_t size) {
  uint16_t s = 0;
  for (uint64_t i = 0; i + 1 < size; i += 2) s = static_cast<uint16_t>(s + Le16(bytes + i));
  return s;
}

// Checks the offsets and lengths of a file too short for them, in the order the
// full load would, and tells how the load fails: 8 on an odd offset met before
// the end of the file, otherwise 5.
int ShortTableResult(ImageReader& reader, uint32_t count) {
  uint32_t value;
  for (uint32_t i = 0; i < count; ++i) {
    if (!reader.ReadU32(&value)) return kStrRead;
    if (value & 1) return kStrBadTable;
  }
  return kStrRead;
}

// Reads the whole open file into the table's image, in one piece.
int ReadImage(StringTable* table) {
  const uint64_t size = OpenFileSize(table->file.get());
  if (size > kResourceMaxBytes) return kStrRead;
  table->image = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(size) + 1));
  if (!table->image) return kStrNoMemory;
  if (!SeekOpenFile(table->file.get(), 0)) return kStrRead;
  table->imageSize = std::fread(table->image, 1, static_cast<size_t>(size), table->file.get());
  if (table->imageSize != size || std::ferror(table->file.get())) return kStrRead;
  return kStrOk;
}

int LoadFailed(StringTable* table, int code) {
  StringTableFree(table);
  return code;
}

// Keeps every string terminated inside its own length, whatever the file holds.
void Terminate(char16_t* text, uint32_t length) { text[length - 1] = 0; }

}  // namespace

void StringTableInit(StringTable* table) {
  if (table) *table = StringTable{};
}

int StringTableLoad(StringTable* table, const char16_t* path, uint32_t expectedCount) {
  return StringTableLoad(table, path, expectedCount, File());
}

int StringTableLoad(StringTable* table, const char16_t* path, uint32_t expectedCount, File opened) {
  if (!table) return kStrNoPath;
  StringTableFree(table);
  if (!path || !path[0]) return kStrNoPath;

  size_t length = WideLength(path);
  table->path = static_cast<char16_t*>(MemAlloc((length + 1) * sizeof(char16_t)));
  if (!table->path) return LoadFailed(table, kStrNoMemory);
  WideCopy(table->path, path);
  // The file is opened by the 8-bit form, unit by unit; a unit above 0xFF has none.
  std::string narrow;
  if (!NarrowExact(std::u16string_view(path, length), &narrow)) return LoadFailed(table, kStrPathCopy);

  table->file = opened ? std::move(opened) : OpenTrustedFile(narrow.c_str(), kResourceMaxBytes).file;
  if (!table->file) return LoadFailed(table, kStrOpen);

  if (const int read = ReadImage(table); read != kStrOk) return LoadFailed(table, read);
  if (WordSum(table->image, table->imageSize) != 0) return LoadFailed(table, kStrWordSum);

  ImageReader reader(table->image, table->imageSize);
  uint32_t count = 0;
  if (!reader.ReadU32(&count)) return LoadFailed(table, kStrRead);
  if (expectedCount != 0 && count != expectedCount) return LoadFailed(table, kStrCountMismatch);
  if (count == 0) return LoadFailed(table, kStrCountZero);

  // A count the file cannot hold tables for is not allocated for.
  uint64_t tableEnd = 4 + 8 * static_cast<uint64_t>(count);
  if (tableEnd > table->imageSize) return LoadFailed(table, ShortTableResult(reader, count));

  table->offsets = static_cast<uint32_t*>(MemAllocZeroed(count * sizeof(uint32_t)));
  table->lengths = static_cast<uint32_t*>(MemAllocZeroed(count * sizeof(uint32_t)));
  table->strings = static_cast<char16_t**>(MemAllocZeroed(count * sizeof(char16_t*)));
  if (!table->offsets || !table->lengths || !table->strings) return LoadFailed(table, kStrNoMemory);
  table->count = count;

  for (uint32_t i = 0; i < count; ++i) {
    if (!reader.ReadU32(&table->offsets[i])) return LoadFailed(table, kStrRead);
    if (table->offsets[i] & 1) return LoadFailed(table, kStrBadTable);
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (!reader.ReadU32(&table->lengths[i])) return LoadFailed(table, kStrRead);
  }

  if (table->offsets[0] != tableEnd) return LoadFailed(table, kStrBadTable);
  for (uint32_t i = 0; i < count; ++i) {
    // Every string holds at least its terminator.
    if (table->lengths[i] == 0) return LoadFailed(table, kStrBadTable);
    if (i + 1 < count &&
        static_cast<uint64_t>(table->offsets[i]) + 2 * static_cast<uint64_t>(table->lengths[i]) !=
            table->offsets[i + 1])
      return LoadFailed(table, kStrBadTable);
  }
  return kStrOk;
}

int StringTablePreload(StringTable* table) {
  if (!table) return kStrNotLoaded;
  if (table->block) return kStrOk;
  if (!table->strings) return kStrNotLoaded;
  StringTableReleaseAll(table);

  uint64_t total = 0;
  for (uint32_t i = 0; i < table->count; ++i) total += table->lengths[i];
  // Strings that reach past the end of the file cannot be read.
  if (!StringTableComplete(table)) return kStrRead;
  table->block = static_cast<char16_t*>(MemAllocZeroed(static_cast<size_t>(total) * sizeof(char16_t)));
  if (!table->block) return kStrNoMemory;
  if (!DecodeUnits(table, table->offsets[0], table->block, total)) {
    MemFree(table->block);
    table->block = nullptr;
    return kStrRead;
  }
  for (uint32_t i = 0; i < table->count; ++i) {
    table->strings[i] = table->block + (table->offsets[i] - table->offsets[0]) / 2;
    Terminate(table->strings[i], table->lengths[i]);
  }
  return kStrOk;
}

bool StringTableComplete(const StringTable* table) {
  if (!table || !table->strings) return false;
  uint64_t total = 0;
  for (uint32_t i = 0; i < table->count; ++i) total += table->lengths[i];
  return table->offsets[0] + 2 * total <= table->imageSize;
}

const char16_t* StringTableGet(StringTable* table, uint32_t n) {
  if (!table || !table->strings || n >= table->count) return nullptr;
  // Threads (the fleet's workers) may ask for the same text at once: the
  // first decoded copy is published, any other is dropped.
  std::atomic_ref<char16_t*> slot(table->strings[n]);
  if (char16_t* decoded = slot.load(std::memory_order_acquire)) return decoded;
  uint32_t length = table->lengths[n];
  if (static_cast<uint64_t>(table->offsets[n]) + 2 * static_cast<uint64_t>(length) > table->imageSize)
    return nullptr;
  auto* text = static_cast<char16_t*>(MemAlloc(static_cast<size_t>(length) * sizeof(char16_t)));
  if (!text) return nullptr;
  if (!DecodeUnits(table, table->offsets[n], text, length)) {
    MemFree(text);
    return nullptr;
  }
  Terminate(text, length);
  char16_t* first = nullptr;
  if (!slot.compare_exchange_strong(first, text, std::memory_order_acq_rel, std::memory_order_acquire)) {
    MemFree(text);
    return first;
  }
  return text;
}

int StringTableReleaseAll(StringTable* table) {
  if (!table) return kStrNotLoaded;
  if (table->block) {
    MemFree(table->block);
    table->block = nullptr;
    for (uint32_t i = 0; i < table->count; ++i) table->strings[i] = nullptr;
    return kStrOk;
  }
  if (!table->strings) return kStrNotLoaded;
  for (uint32_t i = 0; i < table->count; ++i) {
    MemFree(table->strings[i]);
    table->strings[i] = nullptr;
  }
  return kStrOk;
}

int StringTableReleaseOne(StringTable* table, uint32_t n) {
  if (!table || !table->strings) return kStrNotLoaded;
  if (n >= table->count) return kStrOutOfRange;
  if (table->block) return kStrOk;
  MemFree(table->strings[n]);
  table->strings[n] = nullptr;
  return kStrOk;
}

void StringTableFree(StringTable* table) {
  if (!table) return;
  if (table->strings) StringTableReleaseAll(table);
  MemFree(table->block);
  MemFree(table->strings);
  MemFree(table->offsets);
  MemFree(table->lengths);
  MemFree(table->path);
  MemFree(table->image);
  table->file.Reset();
  *table = StringTable{};
}

ErrorCode StringFileOpen(const AppConfig& config) {
  const char* name = config.stringFile;
  std::string configured(name, strnlen(name, sizeof config.stringFile));
  File opened;
  std::u16string path = WideFromNarrow(ResolveResourcePath(configured, &opened));

  std::unique_ptr<StringTable> table = MemNew<StringTable>();
  if (!table) return kErrStringFile;
  StringTableInit(table.get());
  // Read once; each text is decoded the first time it is asked for.
  if (StringTableLoad(table.get(), path.c_str(), 0, std::move(opened)) != kStrOk ||
      !StringTableComplete(table.get())) {
    StringTableFree(table.get());
    return kErrStringFile;
  }
  SetProgramStrings(table.release());
  return kOk;
}

StringTable* ProgramStrings() { return ProgramTable(); }

void SetProgramStrings(StringTable* table) {
  if (table == ProgramTable()) return;
  ProgramStringsFree();
  ProgramTable() = table;
}

void ProgramStringsFree() {
  StringTable*& table = ProgramTable();
  if (!table) return;
  StringTableFree(table);
  delete table;
  table = nullptr;
}

const char16_t* Str(uint32_t n) {
  const char16_t* text = StringTableGet(ProgramTable(), n);
  return text ? text : u"";
}
