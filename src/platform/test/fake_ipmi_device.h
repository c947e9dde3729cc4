// A kernel IPMI device whose answers the test scripts, and the devices of a
// machine that has one (or has none, or refuses it).
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ipmi_device.h"

class FakeIpmiDevice : public IpmiDevice {
 public:
  // Called for every request the device takes; it queues what comes back.
  using Responder = std::function<void(const IpmiDeviceRequest& request, FakeIpmiDevice& device)>;

  explicit FakeIpmiDevice(Responder responder = nullptr) : responder_(std::move(responder)) {}

  // Records the request; with sendResult Ok it goes to the responder.
  IpmiDeviceResult Send(const IpmiDeviceRequest& request) override;
  // The next queued message; with none, the whole wait passes on the
  // system clock (a virtual clock in tests) and the result is TimedOut.
  // receiveResult other than Ok is returned at once instead.
  IpmiDeviceResult Receive(uint32_t timeoutMs, IpmiDeviceMessage* message) override;

  void Deliver(const IpmiDeviceMessage& message) { queue.push_back(message); }
  // The answer to `request` as the driver hands it back: completion code
  // first, then the data; from the address the request went to.
  static IpmiDeviceMessage AnswerTo(const IpmiDeviceRequest& request, uint8_t completionCode,
                                    const std::vector<uint8_t>& data = {});

  std::vector<IpmiDeviceRequest> sent;
  std::deque<IpmiDeviceMessage> queue;
  std::vector<uint32_t> waits;  // the time-out of every Receive
  IpmiDeviceResult sendResult = IpmiDeviceResult::Ok;
  IpmiDeviceResult receiveResult = IpmiDeviceResult::Ok;

 private:
  Responder responder_;
};

class FakeIpmiDevices : public IpmiDevices {
 public:
  IpmiDeviceOpening Open() override;
  KernelIpmiDrivers LoadedDrivers() override {
    ++driverQueries;
    return drivers;
  }

  // What Open finds; an opened device answers through `responder`.
  IpmiDeviceState state = IpmiDeviceState::Absent;
  std::string path = kIpmiDeviceNodes[0];
  std::string reason;
  bool asRoot = false;
  KernelIpmiDrivers drivers;
  FakeIpmiDevice::Responder responder;

  int opens = 0;
  int driverQueries = 0;
  FakeIpmiDevice* device = nullptr;  // the last one opened (owned by whoever opened it)
};
