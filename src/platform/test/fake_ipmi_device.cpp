/*
 * Plays a kernel IPMI device in memory: Send hands an accepted request to the responder, which can
 * queue messages that a later Receive takes from the front. Requests and time-outs are recorded
 * before the scripted results are looked at, so calls that fail show up in the records too.
 */
#include "platform/test/fake_ipmi_device.h"

#include <memory>

#include "platform/clock.h"

IpmiDeviceResult FakeIpmiDevice::Send(const IpmiDeviceRequest& request) {
  sent.push_back(request);
  if (sendResult != IpmiDeviceResult::Ok) return sendResult;
  if (responder_) responder_(request, *this);
  return IpmiDeviceResult::Ok;
}

IpmiDeviceResult FakeIpmiDevice::Receive(uint32_t timeoutMs, IpmiDeviceMessage* message) {
  waits.push_back(timeoutMs);
  if (receiveResult != IpmiDeviceResult::Ok) return receiveResult;
  if (queue.empty()) {
    SystemClock().SleepMs(timeoutMs);
    return IpmiDeviceResult::TimedOut;
  }
  *message = queue.front();
  queue.pop_front();
  return IpmiDeviceResult::Ok;
}

IpmiDeviceMessage FakeIpmiDevice::AnswerTo(const IpmiDeviceRequest& request, uint8_t completionCode,
                                           const std::vector<uint8_t>& data) {
  IpmiDeviceMessage m;
  m.kind = IpmiDeviceMessageKind::Response;
  m.address = request.address;
  m.msgid = request.msgid;
  // An answer carries the request's network function plus one: 0x06 comes back as 0x07.
  m.netFn = static_cast<uint8_t>(request.netFn + 1);
  m.cmd = request.cmd;
  m.data[0] = completionCode;
  m.length = 1;
  // Data that no longer fits behind the completion code is dropped without an error.
  for (uint8_t b : data)
    if (m.length < sizeof m.data) m.data[m.length++] = b;
  return m;
}

IpmiDeviceOpening FakeIpmiDevices::Open() {
  ++opens;
  IpmiDeviceOpening opening;
  opening.state = state;
  opening.path = path;
  opening.reason = reason;
  opening.asRoot = asRoot;
  if (state == IpmiDeviceState::Opened) {
    auto owned = std::make_unique<FakeIpmiDevice>(responder);
    // Only borrowed: the pointer dangles once the opening's owner destroys the device, and an Open
    // that yields no device leaves it as it was.
    device = owned.get();
    opening.device = std::move(owned);
  }
  return opening;
}
