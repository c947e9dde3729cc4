// The kernel's IPMI driver as the system interface: each request goes to the
// driver's device, addressed to the BMC's system interface or, for another
// responder, to its address on the IPMB (the driver bridges it), and the
// answer with the same message id is waited for. The driver keeps its
// clients apart and owns the registers, so no port is touched and no
// exchange lock is needed.
#pragma once
#include <cstdint>
#include <memory>
#include <utility>

#include "ipmi/system_interface.h"
#include "platform/ipmi_device.h"

// The longest wait for one answer, as for one KCS handshake.
inline constexpr uint32_t kDriverAnswerTimeoutMs = 10000;

// The results of this interface are Ok and the Driver* values of
// TransportResult.
class KernelDriver final : public SystemInterface {
 public:
  explicit KernelDriver(std::unique_ptr<IpmiDevice> device) : device_(std::move(device)) {}

  InterfaceKind Kind() const override { return InterfaceKind::Driver; }
  bool DrivesRegisters() const override { return false; }
  bool AddressesIpmb() const override { return true; }
  // On a failure the response is left as it was.
  TransportResult Exchange(const IpmiRequest& request, IpmiResponse& response) override;

 private:
  void FillRequest(const IpmiRequest& request, long msgid);

  std::unique_ptr<IpmiDevice> device_;  // one open descriptor for the interface's life
  long nextMsgid_ = 1;
  IpmiDeviceRequest request_;  // reused for every message
  IpmiDeviceMessage message_;
};
