/*
 * Carries a request to the BMC as one SMBus block write and fetches the answer with a block read.
 * Each half repeats on its own, so a failed read is tried again without sending the request a
 * second time.
 */
#include "ipmi/ssif.h"

#include <cstring>

#include "ipmi/ipmi_frame.h"

TransportResult Ssif::SendRequest(const IpmiRequest& request) {
  uint8_t frame[kRequestFrameMax];
  const size_t length = IpmiPackRequestFrame(request, frame);
  for (int attempt = 0; attempt < kSsifAttempts; ++attempt)
    if (smbus_.BlockWrite(kSsifWriteAddress, kSsifSingleWrite, frame, length)) return TransportResult::Ok;
  return TransportResult::SsifFailed;
}

TransportResult Ssif::ReceiveResponse(IpmiResponse& response) {
  uint8_t frame[sizeof response.data];
  size_t count = 0;
  bool read = false;
  for (int attempt = 0; attempt < kSsifAttempts && !read; ++attempt) {
    // BlockRead overwrites count, leaving 0 on failure, so the capacity must be set again before
    // each attempt.
    count = kSsifReadMax;
    read = smbus_.BlockRead(kSsifReadAddress, kSsifSingleRead, frame, &count);
  }
  if (!read) return TransportResult::SsifFailed;
  response.rsAddr = kBmcAddress;
  // The first byte packs both fields: 0x1C gives netFn 7 and lun 0.
  response.netFn = count > 0 ? frame[0] >> 2 : 0;
  response.lun = count > 0 ? frame[0] & 3 : 0;
  response.cmd = count > 1 ? frame[1] : 0;
  response.completionCode = count > 2 ? frame[2] : 0;
  response.dataLength = count >= 4 ? static_cast<uint32_t>(count - 3) : 0;
  if (count >= 4) std::memcpy(response.data, frame + 3, count - 3);
  return TransportResult::Ok;
}

TransportResult Ssif::Exchange(const IpmiRequest& request, IpmiResponse& response) {
  if (TransportResult r = SendRequest(request); r != TransportResult::Ok) return r;
  return ReceiveResponse(response);
}
