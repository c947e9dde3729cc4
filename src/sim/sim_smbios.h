// The BIOS area of the simulated server: the F segment with an SMBIOS 2.8
// entry point and a structure table built from the cpu and dimm lines.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/physical_memory.h"

inline constexpr uint64_t kBiosAreaBase = 0xF0000;
inline constexpr size_t kBiosAreaSize = 0x10000;
inline constexpr uint64_t kSmbiosEntryAddress = 0xF0100;
inline constexpr uint64_t kSmbiosTableAddress = 0xF1000;

// 64 KB image of 0xF0000-0xFFFFF.
std::vector<uint8_t> SmbiosBuildImage(const std::vector<std::string>& cpus,
                                      const std::vector<std::pair<std::string, std::string>>& dimms);

class SimMemory : public PhysicalMemory {
 public:
  explicit SimMemory(std::vector<uint8_t> biosArea) : bios_(std::move(biosArea)) {}
  bool Read(uint64_t address, void* out, size_t length) override;

 private:
  std::vector<uint8_t> bios_;
};
