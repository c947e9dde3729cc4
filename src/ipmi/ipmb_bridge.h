// Requests for another IPMB controller travel wrapped in the BMC's Send
// Message and come back through Get Message (Bmc::Transact does the
// wrapping, in ipmb_bridge.cpp).
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/checksum.h"

// Two's complement of the 8-bit sum.
inline uint8_t IpmbChecksum(const uint8_t* bytes, size_t count) { return ZeroSumChecksum(bytes, count); }
