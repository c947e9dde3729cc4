/*
 * Packs a request into frame bytes: netFn 06h, LUN 0 and command 01h without data become 18h 01h,
 * length 2.
 */
#include "ipmi/ipmi_frame.h"

#include <algorithm>
#include <cstring>

size_t IpmiPackRequestFrame(const IpmiRequest& request, uint8_t frame[kRequestFrameMax]) {
  const size_t n = std::min<size_t>(request.dataLength, kIpmiMaxData);
  frame[0] = static_cast<uint8_t>((request.netFn << 2) | (request.lun & 3));
  frame[1] = request.cmd;
  std::memcpy(frame + 2, request.data, n);
  return n + 2;
}
