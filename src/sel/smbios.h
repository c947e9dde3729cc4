// Processor socket and memory module names from the SMBIOS tables.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sel/text_buffer.h"

// Reads the BIOS area and the structure table through the physical memory
// seam, once, at the first look-up (the tables do not change while the
// program runs). Every walk stays inside the bytes it read: a malformed table
// ends the look-up with an empty result.
class SmbiosReader {
 public:
  // Off for a run on a remote BMC: this machine's tables do not describe
  // that server, so no name is looked up (process-wide).
  static void SetLocalTablesUsed(bool used);

  SmbiosReader() = default;
  ~SmbiosReader() = default;
  SmbiosReader(const SmbiosReader&) = delete;
  SmbiosReader& operator=(const SmbiosReader&) = delete;

  // Socket designation (first word) of processor structure number `instance`
  // into out (256 bytes); out is left as it is when there is none.
  void FindProcessorSocket(char* out, uint32_t instance);
  // Device locator, or "device bank " when the bank locator differs, of memory
  // device structure number `instance` into out (256 bytes).
  void FindMemoryDevice(char* out, uint32_t instance);

  // One structure of the table: [start, start + length) is its formatted area,
  // its strings follow up to `end` (the offset past its double zero).
  struct Structure {
    size_t start;
    size_t length;
    size_t end;
  };
  // String `number` (1-based) of the structure, at most 63 characters, into
  // out (64 bytes); empty for number 0 or past the set.
  void StructureString(const Structure& structure, uint8_t number, char* out) const;

 private:
  // The first call reads the tables; false when they are not usable.
  bool Loaded();
  // Reads the entry point and the table; false without a usable entry point.
  bool Load();
  // The structure of `type` counted `instance` from 0; false when the walk
  // ends first.
  bool FindStructure(uint8_t type, uint32_t instance, Structure* found) const;

  std::vector<uint8_t> table_;
  uint16_t structureCount_ = 0;
  bool attempted_ = false;
  bool usable_ = false;
};

inline constexpr size_t kSmbiosStringBytes = 64;

// Wide names for the event descriptions; empty names when the tables do not
// give one. One per load.
class SmbiosNames {
 public:
  void ProcessorName(uint32_t instance, SelText& out);
  // The locator text followed by format 604 with moduleBits + 1.
  void MemoryDeviceName(uint32_t device, uint32_t moduleBits, SelText& out);

 private:
  SmbiosReader reader_;
};
