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

// Keeps every string terminated inside its own length, whatever the file holds.
void Terminate(char16_t* text, uint32_t length) { text[length - 1] = 0; }

}  // namespace

// Decodes `units` UTF-16LE units at byte `at` of the image into dst; false
// when they reach past its end.
bool StringTable::DecodeUnits(uint64_t at, char16_t* dst, uint64_t units) const {
  if (at + 2 * units > image_.size()) return false;
  const uint8_t* p = image_.data() + at;
  for (uint64_t i = 0; i < units; ++i, p += 2) dst[i] = static_cast<char16_t>(Le16(p));
  return true;
}

// Reads the whole open file into the image, in one piece.
int StringTable::ReadImage() {
  const uint64_t size = OpenFileSize(file_.get());
  if (size > kResourceMaxBytes) return kStrRead;
  if (!MemTry([&] { image_.resize(static_cast<size_t>(size)); })) return kStrNoMemory;
  if (!SeekOpenFile(file_.get(), 0)) return kStrRead;
  const size_t read = std::fread(image_.data(), 1, image_.size(), file_.get());
  if (read != size || std::ferror(file_.get())) return kStrRead;
  return kStrOk;
}

int StringTable::Failed(int code) {
  Free();
  return code;
}

int StringTable::Load(std::u16string_view path, uint32_t expectedCount, File opened) {
  Free();
  if (path.empty()) return kStrNoPath;
  if (!MemTry([&] { path_ = path; })) return Failed(kStrNoMemory);
  // The file is opened by the 8-bit form, unit by unit; a unit above 0xFF has none.
  std::string narrow;
  if (!NarrowExact(path, &narrow)) return Failed(kStrPathCopy);

  file_ = opened ? std::move(opened) : OpenTrustedFile(narrow.c_str(), kResourceMaxBytes).file;
  if (!file_) return Failed(kStrOpen);

  if (const int read = ReadImage(); read != kStrOk) return Failed(read);
  if (WordSum(image_.data(), image_.size()) != 0) return Failed(kStrWordSum);

  ImageReader reader(image_.data(), image_.size());
  uint32_t count = 0;
  if (!reader.ReadU32(&count)) return Failed(kStrRead);
  if (expectedCount != 0 && count != expectedCount) return Failed(kStrCountMismatch);
  if (count == 0) return Failed(kStrCountZero);

  // A count the file cannot hold tables for is not allocated for.
  const uint64_t tableEnd = 4 + 8 * static_cast<uint64_t>(count);
  if (tableEnd > image_.size()) return Failed(ShortTableResult(reader, count));

  if (!MemTry([&] { offsets_.assign(count, 0); }) || !MemTry([&] { lengths_.assign(count, 0); }) ||
      !MemTry([&] { strings_.assign(count, nullptr); }))
    return Failed(kStrNoMemory);
  count_ = count;

  for (uint32_t i = 0; i < count; ++i) {
    if (!reader.ReadU32(&offsets_[i])) return Failed(kStrRead);
    if (offsets_[i] & 1) return Failed(kStrBadTable);
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (!reader.ReadU32(&lengths_[i])) return Failed(kStrRead);
  }

  if (offsets_[0] != tableEnd) return Failed(kStrBadTable);
  for (uint32_t i = 0; i < count; ++i) {
    // Every string holds at least its terminator.
    if (lengths_[i] == 0) return Failed(kStrBadTable);
    if (i + 1 < count &&
        static_cast<uint64_t>(offsets_[i]) + 2 * static_cast<uint64_t>(lengths_[i]) != offsets_[i + 1])
      return Failed(kStrBadTable);
  }
  return kStrOk;
}

int StringTable::Preload() {
  if (!block_.empty()) return kStrOk;
  if (strings_.empty()) return kStrNotLoaded;
  ReleaseAll();

  uint64_t total = 0;
  for (uint32_t i = 0; i < count_; ++i) total += lengths_[i];
  // Strings that reach past the end of the file cannot be read.
  if (!Complete()) return kStrRead;
  if (!MemTry([&] { block_.assign(static_cast<size_t>(total), 0); })) return kStrNoMemory;
  if (!DecodeUnits(offsets_[0], block_.data(), total)) {
    block_.clear();
    return kStrRead;
  }
  for (uint32_t i = 0; i < count_; ++i) {
    strings_[i] = block_.data() + (offsets_[i] - offsets_[0]) / 2;
    Terminate(strings_[i], lengths_[i]);
  }
  return kStrOk;
}

bool StringTable::Complete() const {
  if (strings_.empty()) return false;
  uint64_t total = 0;
  for (uint32_t i = 0; i < count_; ++i) total += lengths_[i];
  return offsets_[0] + 2 * total <= image_.size();
}

const char16_t* StringTable::Get(uint32_t n) {
  if (strings_.empty() || n >= count_) return nullptr;
  // Threads (the fleet's workers) may ask for the same text at once: the
  // first decoded copy is published, any other is dropped.
  std::atomic_ref<char16_t*> slot(strings_[n]);
  if (char16_t* decoded = slot.load(std::memory_order_acquire)) return decoded;
  const uint32_t length = lengths_[n];
  if (static_cast<uint64_t>(offsets_[n]) + 2 * static_cast<uint64_t>(length) > image_.size()) return nullptr;
  auto* text = static_cast<char16_t*>(MemAlloc(static_cast<size_t>(length) * sizeof(char16_t)));
  if (!text) return nullptr;
  if (!DecodeUnits(offsets_[n], text, length)) {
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

int StringTable::ReleaseAll() {
  if (!block_.empty()) {
    block_.clear();
    block_.shrink_to_fit();
    for (char16_t*& text : strings_) text = nullptr;
    return kStrOk;
  }
  if (strings_.empty()) return kStrNotLoaded;
  for (char16_t*& text : strings_) {
    MemFree(text);
    text = nullptr;
  }
  return kStrOk;
}

int StringTable::ReleaseOne(uint32_t n) {
  if (strings_.empty()) return kStrNotLoaded;
  if (n >= count_) return kStrOutOfRange;
  if (!block_.empty()) return kStrOk;
  MemFree(strings_[n]);
  strings_[n] = nullptr;
  return kStrOk;
}

void StringTable::Free() {
  if (!strings_.empty()) ReleaseAll();
  path_.clear();
  path_.shrink_to_fit();
  file_.Reset();
  count_ = 0;
  for (auto* v : {&offsets_, &lengths_}) {
    v->clear();
    v->shrink_to_fit();
  }
  strings_.clear();
  strings_.shrink_to_fit();
  block_.clear();
  block_.shrink_to_fit();
  image_.clear();
  image_.shrink_to_fit();
}

void StringTableInit(StringTable* table) {
  if (table) table->Free();
}

int StringTableLoad(StringTable* table, const char16_t* path, uint32_t expectedCount) {
  return StringTableLoad(table, path, expectedCount, File());
}

int StringTableLoad(StringTable* table, const char16_t* path, uint32_t expectedCount, File opened) {
  if (!table) return kStrNoPath;
  if (!path) {
    table->Free();
    return kStrNoPath;
  }
  return table->Load(std::u16string_view(path, WideLength(path)), expectedCount, std::move(opened));
}

int StringTablePreload(StringTable* table) { return table ? table->Preload() : kStrNotLoaded; }
bool StringTableComplete(const StringTable* table) { return table && table->Complete(); }
const char16_t* StringTableGet(StringTable* table, uint32_t n) { return table ? table->Get(n) : nullptr; }
int StringTableReleaseAll(StringTable* table) { return table ? table->ReleaseAll() : kStrNotLoaded; }
int StringTableReleaseOne(StringTable* table, uint32_t n) { return table ? table->ReleaseOne(n) : kStrNotLoaded; }
void StringTableFree(StringTable* table) {
  if (table) table->Free();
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
