#include "ipmi/kernel_driver.h"

#include <cstring>

#include "ipmi/ipmi_codes.h"
#include "platform/clock.h"

namespace {

// Messages that are not the awaited answer (late answers to requests given
// up on, events) are dropped; this many at most per exchange.
constexpr int kMaxDroppedMessages = 256;

}  // namespace

// The request and message buffers live as long as the interface: nothing is
// built or cleared per message beyond the bytes it carries.
void KernelDriver::FillRequest(const IpmiRequest& request, long msgid) {
  IpmiDeviceRequest& out = request_;
  out.address = IpmiDeviceAddress{};
  if (request.rsAddr != kBmcAddress) {
    out.address.ipmb = true;
    out.address.channel = 0;  // the primary IPMB
    out.address.slaveAddress = request.rsAddr;
  }
  out.address.lun = request.lun & 3;
  out.msgid = msgid;
  out.netFn = request.netFn;
  out.cmd = request.cmd;
  out.length = request.dataLength < sizeof request.data ? request.dataLength : sizeof request.data;
  if (out.length > sizeof out.data) out.length = sizeof out.data;
  std::memcpy(out.data, request.data, out.length);
}

TransportResult KernelDriver::Exchange(const IpmiRequest& request, IpmiResponse& response) {
  const long msgid = nextMsgid_;
  nextMsgid_ = nextMsgid_ == 0x7FFFFFFF ? 1 : nextMsgid_ + 1;
  FillRequest(request, msgid);
  if (device_->Send(request_) != IpmiDeviceResult::Ok) return TransportResult::DriverFailed;

  // The first wait gets the whole time; the clock is read again only after
  // a message that was not the answer.
  Clock& clock = SystemClock();
  const uint64_t deadline = clock.Milliseconds() + kDriverAnswerTimeoutMs;
  IpmiDeviceMessage& message = message_;
  uint32_t wait = kDriverAnswerTimeoutMs;
  for (int dropped = 0;; ++dropped) {
    if (dropped > 0) {
      const uint64_t now = clock.Milliseconds();
      if (now >= deadline || dropped > kMaxDroppedMessages) return TransportResult::DriverTimeout;
      wait = static_cast<uint32_t>(deadline - now);
    }
    switch (device_->Receive(wait, &message)) {
      case IpmiDeviceResult::Ok: break;
      case IpmiDeviceResult::TimedOut: return TransportResult::DriverTimeout;
      case IpmiDeviceResult::Failed: return TransportResult::DriverFailed;
    }
    if (message.kind == IpmiDeviceMessageKind::Response && message.msgid == msgid) break;
  }

  if (message.length < 1) return TransportResult::DriverFailed;  // not even a completion code
  const size_t dataLength = message.length - 1;
  if (message.truncated || dataLength > sizeof response.data) return TransportResult::DriverOverflow;
  response.rsAddr = message.address.ipmb ? message.address.slaveAddress : kBmcAddress;
  response.netFn = message.netFn;
  response.lun = message.address.lun & 3;
  response.cmd = message.cmd;
  response.completionCode = message.data[0];
  std::memcpy(response.data, message.data + 1, dataLength);
  response.dataLength = static_cast<uint32_t>(dataLength);
  return TransportResult::Ok;
}
