// A BIOS area and SMBIOS structure table in memory, served through the
// physical memory seam.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/physical_memory.h"

namespace sel_test {

class SmbiosImage : public PhysicalMemory {
 public:
  static constexpr uint64_t kSegment = 0xF0000;
  uint64_t tableAddress = 0x7FF00000;
  size_t entryOffset = 0x10;  // anchor at 0xF0010
  bool anchor = true;
  int countOverride = -1;    // structure count in the entry point
  int lengthOverride = -1;   // table length in the entry point
  std::vector<uint8_t> table;
  int structures = 0;

  // A structure with `length` formatted bytes (header included) and its
  // strings; `fields` are (offset, value) pairs.
  void Add(uint8_t type, uint8_t length, std::vector<std::pair<int, uint8_t>> fields,
           std::vector<std::string> strings) {
    std::vector<uint8_t> s(length, 0);
    s[0] = type;
    s[1] = length;
    s[2] = static_cast<uint8_t>(structures);
    for (auto [offset, value] : fields) s[offset] = value;
    for (const std::string& text : strings) {
      s.insert(s.end(), text.begin(), text.end());
      s.push_back(0);
    }
    if (strings.empty()) s.push_back(0);
    s.push_back(0);
    table.insert(table.end(), s.begin(), s.end());
    ++structures;
  }
  void Processor(const std::string& socket) { Add(4, 0x1A, {{0x04, 1}}, {socket}); }
  void MemoryDevice(const std::string& device, const std::string& bank) {
    if (device == bank)
      Add(17, 0x15, {{0x10, 1}, {0x11, 1}}, {device});
    else
      Add(17, 0x15, {{0x10, 1}, {0x11, 2}}, {device, bank});
  }
  void Other(uint8_t type) { Add(type, 0x08, {}, {"Other"}); }

  bool Read(uint64_t address, void* out, size_t length) override {
    ++reads;
    std::vector<uint8_t> segment(0x10000, 0);
    if (anchor) {
      uint8_t* ep = &segment[entryOffset];
      std::memcpy(ep, "_SM_", 4);
      const uint16_t len = static_cast<uint16_t>(lengthOverride >= 0 ? lengthOverride : table.size());
      const uint16_t count = static_cast<uint16_t>(countOverride >= 0 ? countOverride : structures);
      if (entryOffset + 0x1E <= segment.size()) {
        ep[0x16] = static_cast<uint8_t>(len & 0xFF);
        ep[0x17] = static_cast<uint8_t>(len >> 8);
        for (int i = 0; i < 4; ++i) ep[0x18 + i] = static_cast<uint8_t>(tableAddress >> (8 * i));
        ep[0x1C] = static_cast<uint8_t>(count & 0xFF);
        ep[0x1D] = static_cast<uint8_t>(count >> 8);
      }
    }
    if (address >= kSegment && address + length <= kSegment + segment.size()) {
      std::memcpy(out, &segment[address - kSegment], length);
      return true;
    }
    if (address >= tableAddress && address + length <= tableAddress + table.size()) {
      std::memcpy(out, &table[address - tableAddress], length);
      return true;
    }
    return false;
  }
  int reads = 0;
};

// Installs an image for the lifetime of the object.
class MemoryScope {
 public:
  explicit MemoryScope(PhysicalMemory* memory) { SetMemory(memory); }
  ~MemoryScope() { SetMemory(nullptr); }
};

}  // namespace sel_test
