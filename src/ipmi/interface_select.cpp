#include "ipmi/interface_select.h"

#include <memory>
#include <new>

#include "ipmi/ipmi_codes.h"
#include "ipmi/kcs.h"
#include "ipmi/smbus_ich.h"
#include "ipmi/ssif.h"

namespace {

constexpr size_t kVersionByte = 4;  // of the Get Device ID answer

uint8_t VersionFromDeviceId(uint8_t versionByte) {
  if (versionByte == 0x51) return 1;
  if (versionByte == 0x02) return 2;
  return 0;
}

TransportResult Select(Bmc& bmc) {
  IpmiRequest request{};
  request.rsAddr = kBmcAddress;
  request.netFn = kNetFnApp;
  request.cmd = kCmdGetDeviceId;
  IpmiResponse response{};

  if (Kcs::Present()) {
    bmc.SetInterface(std::make_unique<Kcs>());
    if (TransportResult r = bmc.Transact(request, response); r != TransportResult::Ok) return r;
  } else {
    uint16_t base = 0;
    if (!SmbusLocateBase(&base)) return TransportResult::NoInterface;
    bmc.SetInterface(std::make_unique<Ssif>(SmbusIch(base)));
    if (bmc.Transact(request, response) != TransportResult::Ok) {
      bmc.SetInterface(nullptr);
      return TransportResult::NoInterface;
    }
  }
  bmc.SetIpmiVersion(VersionFromDeviceId(response.dataLength > kVersionByte ? response.data[kVersionByte] : 0));
  return TransportResult::Ok;
}

}  // namespace

TransportResult BmcSelectInterface(Bmc& bmc) {
  if (bmc.HasInterface()) return TransportResult::Ok;
  try {
    return Select(bmc);
  } catch (const std::bad_alloc&) {  // no room for the interface object
    bmc.SetInterface(nullptr);
    return TransportResult::NoInterface;
  }
}
