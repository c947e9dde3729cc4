/*
 * Carries a request to another IPMB controller by wrapping it in Send Message, then fetches the
 * reply with Get Message and unpacks it into the caller's response. Both wrapper commands are
 * addressed to the BMC at 20h, so Transact sends them over the system interface and does not enter
 * the bridge again.
 */
#include "ipmi/ipmb_bridge.h"

#include <algorithm>
#include <cstring>

#include "ipmi/bmc.h"
#include "ipmi/ipmi_codes.h"

namespace {

constexpr int kAttempts = 3;
constexpr uint8_t kRequesterLun = 2;
constexpr uint32_t kSendMessageOverhead = 8;  // channel, 6 header bytes, checksum 2
// Seven bytes stand before the data and one checksum after it.
constexpr uint32_t kGetMessageOverhead = 8;
// 64 - 8 leaves 56 bytes for the wrapped request's data.
constexpr size_t kMaxBridgedData = sizeof(IpmiRequest::data) - kSendMessageOverhead;

IpmiRequest BmcRequest(uint8_t cmd) {
  IpmiRequest r{};
  r.rsAddr = kBmcAddress;
  r.netFn = kNetFnApp;
  r.lun = 0;
  r.cmd = cmd;
  return r;
}

}  // namespace

TransportResult Bmc::Bridge(const IpmiRequest& request, IpmiResponse& response, uint8_t channel,
                            uint8_t target) {
  const size_t n = std::min<size_t>(request.dataLength, kMaxBridgedData);
  IpmiRequest send = BmcRequest(kCmdSendMessage);
  uint8_t* d = send.data;
  d[0] = channel;
  d[1] = target;
  d[2] = static_cast<uint8_t>((request.netFn << 2) | (request.lun & 3));
  // Covers the target and the netFn/LUN byte: 2Ch and 28h (netFn 0Ah, LUN 0) add up to 54h, so the
  // checksum is ACh.
  d[3] = IpmbChecksum(d + 1, 2);
  d[4] = kBmcAddress;
  // The sequence takes the upper six bits: sequence 1 with LUN 2 gives 06h.
  d[5] = static_cast<uint8_t>((ipmbSequence_ << 2) | kRequesterLun);
  d[6] = request.cmd;
  std::memcpy(d + 7, request.data, n);
  // The second checksum starts at the requester address: three header bytes and the n data bytes.
  d[7 + n] = IpmbChecksum(d + 4, 3 + n);
  send.dataLength = static_cast<uint32_t>(n + kSendMessageOverhead);

  // A NAK on the IPMB is worth another try; any other error code means the
  // BMC did not take the message.
  for (int attempt = 1;; ++attempt) {
    if (TransportResult r = Transact(send, response); r != TransportResult::Ok) return r;
    if (response.completionCode == kCcOk) break;
    if (response.completionCode != kCcIpmbNak || attempt == kAttempts) return TransportResult::BridgeRefused;
  }

  // The answer may not be there yet (80h: queue empty), so an error code is a
  // failed attempt too; after the last one it fails the request.
  TransportResult last = TransportResult::Ok;
  const IpmiRequest get = BmcRequest(kCmdGetMessage);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    IpmiResponse answer{};
    last = Transact(get, answer);
    if (last == TransportResult::Ok && answer.completionCode != kCcOk) last = TransportResult::BridgeRefused;
    if (last != TransportResult::Ok || answer.dataLength < kGetMessageOverhead || answer.data[5] != request.cmd)
      continue;
    response.netFn = answer.data[1] >> 2;
    response.rsAddr = answer.data[3];
    response.lun = answer.data[4] & 3;
    response.cmd = answer.data[5];
    response.completionCode = answer.data[6];
    // The length test above keeps this from wrapping below zero; an answer of exactly 8 bytes has
    // no data.
    response.dataLength = answer.dataLength - kGetMessageOverhead;
    std::memcpy(response.data, answer.data + 7, response.dataLength);
    return TransportResult::Ok;
  }
  return last;
}

TransportResult Bmc::IpmbBridgeTransact(const IpmiRequest& request, IpmiResponse& response, uint8_t channel,
                                        uint8_t targetAddress) {
  const TransportResult result = Bridge(request, response, channel, targetAddress);
  // Moves on after a failed request too. 63 is the most that six bits hold, and the step from
  // there to 1 leaves 0 out.
  ipmbSequence_ = ipmbSequence_ >= 63 ? 1 : static_cast<uint8_t>(ipmbSequence_ + 1);
  return result;
}
