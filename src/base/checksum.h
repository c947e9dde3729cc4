// 8-bit zero-sum checksums, as IPMB frames and SMBIOS entry points carry them.
#pragma once
#include <cstddef>
#include <cstdint>

// The two's complement of the 8-bit sum: the byte that makes the run sum to
// zero modulo 256.
inline uint8_t ZeroSumChecksum(const uint8_t* bytes, size_t count) {
  uint8_t sum = 0;
  for (size_t i = 0; i < count; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
  return static_cast<uint8_t>(-sum);
}

// True when the run, its checksum byte included, sums to zero modulo 256.
inline bool ZeroSumValid(const uint8_t* bytes, size_t count) { return ZeroSumChecksum(bytes, count) == 0; }
