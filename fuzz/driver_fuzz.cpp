// The kernel driver's answers: every message the device hands back, and
// whether a send or a wait fails, come from the input, under the SEL
// commands, the bridge (by IPMB address) and the text load.
//
// Input, per send: one byte (FFh: the send fails). Per wait: a control byte
// (bits 2:0 0 a time-out, 1 a failure, else a message; bit 3 not a response;
// bit 4 another message id, from the next byte; bit 5 another address, the
// slave address from the next byte; bit 6 another command, bit 7 another
// network function, each from the next byte), then a length byte and the
// message bytes (completion code first).
#include <algorithm>
#include <cstring>

#include "fuzz_support.h"
#include "ipmi/kernel_driver.h"
#include "ipmi_harness.h"
#include "platform/clock.h"
#include "platform/ipmi_device.h"
#include "platform/physical_memory.h"

namespace {

class InputDevice : public IpmiDevice {
 public:
  InputDevice(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  IpmiDeviceResult Send(const IpmiDeviceRequest& request) override {
    last_ = request;
    return Next() == 0xFF ? IpmiDeviceResult::Failed : IpmiDeviceResult::Ok;
  }

  IpmiDeviceResult Receive(uint32_t timeoutMs, IpmiDeviceMessage* message) override {
    const uint8_t control = pos_ < size_ ? Next() : 0;
    if ((control & 0x07) == 0) {
      SystemClock().SleepMs(timeoutMs);  // the whole wait passes
      return IpmiDeviceResult::TimedOut;
    }
    if ((control & 0x07) == 1) return IpmiDeviceResult::Failed;
    *message = IpmiDeviceMessage{};
    message->kind = control & 0x08 ? IpmiDeviceMessageKind::Other : IpmiDeviceMessageKind::Response;
    message->msgid = control & 0x10 ? last_.msgid + 1 + Next() : last_.msgid;
    message->address = last_.address;
    if (control & 0x20) {
      message->address.ipmb = !last_.address.ipmb;
      message->address.slaveAddress = Next();
    }
    message->cmd = control & 0x40 ? Next() : last_.cmd;
    message->netFn = control & 0x80 ? Next() : static_cast<uint8_t>(last_.netFn | 1);
    const size_t wanted = Next();
    const size_t length = std::min({wanted, sizeof message->data, size_ - pos_});
    std::memcpy(message->data, data_ + pos_, length);
    pos_ += length;
    message->length = length;
    return IpmiDeviceResult::Ok;
  }

 private:
  uint8_t Next() { return pos_ < size_ ? data_[pos_++] : 0; }

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  IpmiDeviceRequest last_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzUseBuiltStrings();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NoMemory memory;
  VirtualClock clock(kFuzzPollStepMs);
  SetMemory(&memory);
  SetSystemClock(&clock);
  RunSelCommands(std::make_unique<KernelDriver>(std::make_unique<InputDevice>(data, size)));
  SetSystemClock(nullptr);
  SetMemory(nullptr);
  return 0;
}
