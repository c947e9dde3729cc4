// The system interface: how one request reaches the BMC and its response
// comes back (the KCS or SSIF registers, the kernel's IPMI driver, or a
// session with a BMC on the network).
#pragma once
#include <cstdint>

#include "ipmi/ipmi_types.h"
#include "ipmi/transport_result.h"

enum class InterfaceKind : uint8_t { None = 0, Kcs = 1, Ssif = 2, Driver = 3, Lan = 4 };

class SystemInterface {
 public:
  virtual ~SystemInterface() = default;
  virtual InterfaceKind Kind() const = 0;
  // One request and its response. The response's command is not checked
  // here; on a failure the response keeps what was already written into it.
  virtual TransportResult Exchange(const IpmiRequest& request, IpmiResponse& response) = 0;
  // True when Exchange drives the machine's registers itself, so that other
  // processes must be kept off them with the exchange lock. A kernel driver
  // keeps its clients apart by itself.
  virtual bool DrivesRegisters() const { return true; }
  // True when Exchange reaches the controllers on the IPMB itself (a request
  // whose rsAddr is not the BMC's), so that the Bmc sends such requests
  // straight to it instead of through Send Message and Get Message.
  virtual bool AddressesIpmb() const { return false; }
  // A new operation on the BMC begins (a load, a clear: BmcOperation).
  virtual void BeginOperation() {}
};
