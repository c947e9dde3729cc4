// The system-interface request frame shared by KCS and SSIF:
// byte 0 = netFn << 2 | lun, byte 1 = cmd, then the data bytes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ipmi/ipmi_types.h"

inline constexpr size_t kIpmiMaxData = sizeof(IpmiRequest::data);
inline constexpr size_t kRequestFrameMax = kIpmiMaxData + 2;

// Writes the frame into `frame` (room for kRequestFrameMax bytes) and returns
// its length. A dataLength above 64 is taken as 64.
size_t IpmiPackRequestFrame(const IpmiRequest& request, uint8_t frame[kRequestFrameMax]);
