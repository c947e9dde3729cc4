// Requests for another IPMB controller, wrapped in the BMC's Send Message
// and collected with Get Message.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/checksum.h"
#include "ipmi/ipmi_codes.h"
#include "ipmi/ipmi_types.h"

// Two's complement of the 8-bit sum.
inline uint8_t IpmbChecksum(const uint8_t* bytes, size_t count) { return ZeroSumChecksum(bytes, count); }

ErrorCode IpmbBridgeTransact(const IpmiRequest& request, IpmiResponse& response, uint8_t channel,
                             uint8_t targetAddress);
