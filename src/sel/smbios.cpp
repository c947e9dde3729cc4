/*
 * Looks up processor socket and memory device names in the SMBIOS table, read from physical
 * memory. The first look-up goes through Loaded to Load, which finds the entry point in the BIOS
 * area and copies the table; the outcome is kept for the life of the reader. FindStructure then
 * walks to the wanted structure, StructureString picks its numbered string, and SmbiosNames passes
 * the cleaned result on as SelText. SetLocalTablesUsed has to come before a reader's first
 * look-up, because the flag is read only then.
 */
#include "sel/smbios.h"

#include <atomic>
#include "base/byte_order.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/mem.h"
#include "base/wide.h"
#include "platform/physical_memory.h"
#include "base/clean_text.h"
#include "res/string_ids.h"
#include "sel/text_buffer.h"

namespace {

constexpr uint64_t kBiosAreaStart = 0xF0000;
constexpr size_t kBiosAreaSize = 0x10000;
constexpr size_t kLastAnchorOffset = 0xFFF0;  // anchor searched up to 0xFFFF0
constexpr char kAnchor[4] = {'_', 'S', 'M', '_'};
constexpr size_t kEntryTableLength = 0x16;
constexpr size_t kEntryTableAddress = 0x18;
constexpr size_t kEntryStructureCount = 0x1C;
constexpr size_t kEntryUsedSize = 0x1E;

constexpr uint8_t kTypeProcessor = 4;
constexpr uint8_t kTypeMemoryDevice = 17;
constexpr size_t kSocketDesignation = 0x04;
constexpr size_t kDeviceLocator = 0x10;
constexpr size_t kBankLocator = 0x11;
constexpr size_t kHeaderSize = 4;
constexpr size_t kNameBytes = 256;

constexpr uint32_t kFmtModuleNumber = S::MemoryModuleNumber;


// Bounded copy into a buffer of `capacity` bytes, always terminated.
void CopyText(char* out, size_t capacity, const char* text) {
  size_t n = 0;
  while (n + 1 < capacity && text[n]) {
    out[n] = text[n];
    ++n;
  }
  out[n] = 0;
}

// First whitespace-delimited word, as a %s scan reads it.
void FirstWord(char* out, size_t capacity, const char* text) {
  while (*text && std::isspace(static_cast<unsigned char>(*text))) ++text;
  size_t n = 0;
  while (n + 1 < capacity && text[n] && !std::isspace(static_cast<unsigned char>(text[n]))) {
    out[n] = text[n];
    ++n;
  }
  out[n] = 0;
}
// The firmware's text: no control character goes any further.
void CleanName(char* name) {
  // Replacing in place keeps the length, so the buffer's bounds still hold.
  for (; *name; ++name)
    if (IsControlUnit(static_cast<unsigned char>(*name))) *name = '?';
}
}  // namespace

bool SmbiosReader::Load() {
  table_.clear();
  structureCount_ = 0;
  std::vector<uint8_t> bios;
  if (!MemTry([&] { bios.resize(kBiosAreaSize); })) return false;
  if (!Memory().Read(kBiosAreaStart, bios.data(), bios.size())) return false;
  size_t entry = 0;
  bool found = false;
  for (; entry <= kLastAnchorOffset; ++entry) {
    if (std::memcmp(&bios[entry], kAnchor, sizeof kAnchor) == 0) {
      found = true;
      break;
    }
  }
  // An anchor near the end may leave too few bytes for the fields read below: 0xFFF0 + 0x1E is
  // past 0x10000.
  if (!found || entry + kEntryUsedSize > bios.size()) return false;
  const uint16_t length = Le16(&bios[entry + kEntryTableLength]);
  const uint32_t address = Le32(&bios[entry + kEntryTableAddress]);
  structureCount_ = Le16(&bios[entry + kEntryStructureCount]);
  if (length == 0) return false;
  if (!MemTry([&] { table_.resize(length); })) return false;
  if (!Memory().Read(address, table_.data(), table_.size())) {
    table_.clear();
    return false;
  }
  return true;
}

// Instances are counted per type in table order. The walk has to pass over every earlier
// structure, since the length byte covers only the formatted area and the next structure starts
// after the strings.
bool SmbiosReader::FindStructure(uint8_t type, uint32_t instance, Structure* found) const {
  const size_t size = table_.size();
  size_t position = 0;
  uint32_t seen = 0;
  for (uint32_t i = 0; i < structureCount_; ++i) {
    if (position + kHeaderSize > size) return false;
    const size_t length = table_[position + 1];
    // The length includes the 4-byte header, so a smaller one is malformed; the second test keeps
    // the formatted area inside the table.
    if (length < kHeaderSize || position + length > size) return false;
    // The string set ends at the first 16-bit zero after the formatted area.
    size_t end = position + length;
    while (end + 1 < size && !(table_[end] == 0 && table_[end + 1] == 0)) ++end;
    // The table ran out before a double zero, so this structure has no usable end.
    if (end + 1 >= size) return false;
    // Steps past both zeros to the next structure: with the formatted area ending at 26 and the
    // single string "A", the zeros are at 27 and 28 and end becomes 29.
    end += 2;
    if (table_[position] == type) {
      if (seen == instance) {
        *found = Structure{position, length, end};
        return true;
      }
      ++seen;
    }
    position = end;
  }
  return false;
}

void SmbiosReader::StructureString(const Structure& s, uint8_t number, char* out) const {
  out[0] = 0;
  if (number == 0) return;
  size_t position = s.start + s.length;
  // Each pass skips one string and its zero, so number 3 skips two. An empty string here means
  // that the set is over, and out stays empty.
  for (uint8_t n = 1; n < number; ++n) {
    if (position >= s.end || table_[position] == 0) return;  // the set ended
    while (position < s.end && table_[position] != 0) ++position;
    ++position;
  }
  size_t k = 0;
  // One byte is kept for the terminator, which cuts longer strings to 63 characters.
  while (position + k < s.end && table_[position + k] != 0 && k + 1 < kSmbiosStringBytes) {
    out[k] = static_cast<char>(table_[position + k]);
    ++k;
  }
  out[k] = 0;
}

void SmbiosReader::FindProcessorSocket(char* out, uint32_t instance) {
  Structure s{};
  if (!Loaded() || !FindStructure(kTypeProcessor, instance, &s)) return;
  char socket[kSmbiosStringBytes];
  // A structure too short to hold the field counts as string number 0, which gives an empty text.
  StructureString(s, s.length > kSocketDesignation ? table_[s.start + kSocketDesignation] : 0,
                  socket);
  FirstWord(out, kNameBytes, socket);
  CleanName(out);
}

void SmbiosReader::FindMemoryDevice(char* out, uint32_t instance) {
  Structure s{};
  if (!Loaded() || !FindStructure(kTypeMemoryDevice, instance, &s)) return;
  char device[kSmbiosStringBytes];
  char bank[kSmbiosStringBytes];
  StructureString(s, s.length > kDeviceLocator ? table_[s.start + kDeviceLocator] : 0, device);
  StructureString(s, s.length > kBankLocator ? table_[s.start + kBankLocator] : 0, bank);
  // Equal locators are written once. Otherwise "DIMM_A1" and "BANK 0" give "DIMM_A1 BANK 0 ", and
  // two strings of at most 63 characters fit well within the buffer.
  if (std::strcmp(device, bank) == 0)
    CopyText(out, kNameBytes, device);
  else
    std::snprintf(out, kNameBytes, "%s %s ", device, bank);
  CleanName(out);
}

namespace {
// Whether this machine's tables describe the server being read.
std::atomic<bool>& LocalTablesUsed() {
  static std::atomic<bool> used{true};
  return used;
}
}

void SmbiosReader::SetLocalTablesUsed(bool used) { LocalTablesUsed().store(used); }

bool SmbiosReader::Loaded() {
  if (!attempted_) {
    // Set before the attempt, so a failed load is not tried again at the next look-up.
    attempted_ = true;
    usable_ = LocalTablesUsed().load() && Load();
  }
  return usable_;
}

void SmbiosNames::ProcessorName(uint32_t instance, SelText& out) {
  // Zeroed because the look-up leaves the buffer alone when it finds no structure; the name then
  // comes out empty.
  char name[kNameBytes] = {};
  reader_.FindProcessorSocket(name, instance);
  out.Clear();
  out.AppendNarrow(name);
}

void SmbiosNames::MemoryDeviceName(uint32_t device, uint32_t moduleBits, SelText& out) {
  char name[kNameBytes] = {};
  reader_.FindMemoryDevice(name, device);
  out.Clear();
  out.AppendNarrow(name);
  // The module number is appended even when no locator was found, and it counts from 1: moduleBits
  // 0 is shown as 1.
  TextAppend(out, kFmtModuleNumber, moduleBits + 1);
}
