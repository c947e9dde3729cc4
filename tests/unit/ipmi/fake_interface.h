// A system interface whose answers the test scripts, for the Bmc's own logic
// (bridging, sequence, command check, lock) without any registers.
#pragma once
#include <deque>
#include <vector>

#include "ipmi/system_interface.h"

class FakeInterface : public SystemInterface {
 public:
  struct Reply {
    TransportResult result = TransportResult::Ok;
    IpmiResponse response{};
  };
  explicit FakeInterface(bool drivesRegisters = false) : drivesRegisters_(drivesRegisters) {}

  InterfaceKind Kind() const override { return InterfaceKind::Kcs; }
  bool DrivesRegisters() const override { return drivesRegisters_; }
  // The next scripted reply; without one, an empty answer for the request's
  // own command with completion code 0.
  TransportResult Exchange(const IpmiRequest& request, IpmiResponse& response) override {
    requests.push_back(request);
    if (replies.empty()) {
      response = IpmiResponse{};
      response.rsAddr = 0x20;
      response.netFn = static_cast<uint8_t>(request.netFn + 1);
      response.cmd = request.cmd;
      return TransportResult::Ok;
    }
    const Reply reply = replies.front();
    replies.pop_front();
    if (reply.result == TransportResult::Ok) response = reply.response;
    return reply.result;
  }

  // An answer for `cmd` with a completion code and data bytes.
  static Reply Answer(uint8_t cmd, uint8_t cc, std::vector<uint8_t> data = {}) {
    Reply r;
    r.response.rsAddr = 0x20;
    r.response.netFn = 0x07;
    r.response.cmd = cmd;
    r.response.completionCode = cc;
    for (size_t i = 0; i < data.size() && i < sizeof r.response.data; ++i) r.response.data[i] = data[i];
    r.response.dataLength = static_cast<uint32_t>(data.size());
    return r;
  }
  static Reply Failure(TransportResult result) {
    Reply r;
    r.result = result;
    return r;
  }

  std::vector<IpmiRequest> requests;
  std::deque<Reply> replies;

 private:
  bool drivesRegisters_;
};
