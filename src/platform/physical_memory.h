// Physical memory seam: read-only access to the BIOS area and SMBIOS tables.
#pragma once
#include <cstddef>
#include <cstdint>

class PhysicalMemory {
 public:
  virtual ~PhysicalMemory() = default;
  // Copies `length` bytes from physical `address` into `out`; false (and
  // nothing copied) when any byte of the range cannot be read.
  virtual bool Read(uint64_t address, void* out, size_t length) = 0;
};

PhysicalMemory& Memory();
// null restores the machine's backend.
void SetMemory(PhysicalMemory* memory);
