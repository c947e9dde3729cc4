/*
 * Keeps the selected interface and IPMI version in one global record and sends requests by it.
 * IpmiTransact routes by target address; SystemInterfaceTransact takes the hardware lock, has
 * Exchange run the KCS or SSIF pair, and compares the command in the answer. BmcSelectInterface
 * has to come first, since a direct exchange without a selected kind ends with kErrNoInterface.
 */
#include "ipmi/ipmi_transact.h"

#include "ipmi/ipmb_bridge.h"
#include "ipmi/kcs.h"
#include "ipmi/ssif.h"
#include "platform/console_print.h"
#include "platform/hw_lock.h"

namespace {

constexpr int32_t kSsifFailed = -1;

BmcInterface g_bmc;

uint8_t VersionFromDeviceId(uint8_t versionByte) {
  if (versionByte == 0x51) return 1;
  if (versionByte == 0x02) return 2;
  return 0;
}

ErrorCode Exchange(const IpmiRequest& request, IpmiResponse& response) {
  switch (g_bmc.interfaceKind) {
    case kInterfaceKcs:
      // A nonzero code ends the exchange before the receive, so this relies on success being 0.
      if (ErrorCode r = KcsSendRequest(request)) return r;
      return KcsReceiveResponse(response);
    case kInterfaceSsif:
      if (ErrorCode r = SsifSendRequest(request)) return r;
      return SsifReceiveResponse(response);
    default:
      return kErrNoInterface;
  }
}

}  // namespace

BmcInterface& Bmc() { return g_bmc; }
void BmcReset() { g_bmc = BmcInterface{}; }

ErrorCode BmcSelectInterface() {
  if (g_bmc.interfaceKind != kInterfaceNone) return kOk;
  IpmiRequest request{};
  request.rsAddr = kBmcAddress;
  request.netFn = kNetFnApp;
  request.cmd = kCmdGetDeviceId;
  IpmiResponse response{};

  // Set before the probe, because IpmiTransact below needs a kind to work with. KCS stays selected
  // even when Get Device ID fails, while SSIF is taken back.
  g_bmc.interfaceKind = kInterfaceKcs;
  if (KcsPresent()) {
    if (ErrorCode r = IpmiTransact(request, response)) return r;
  } else {
    if (!SmbusLocateBase()) {
      g_bmc.interfaceKind = kInterfaceNone;
      return kErrNoInterface;
    }
    g_bmc.interfaceKind = kInterfaceSsif;
    if (IpmiTransact(request, response) != kOk) {
      g_bmc.interfaceKind = kInterfaceNone;
      return kErrNoInterface;
    }
  }
  g_bmc.ipmiVersion = VersionFromDeviceId(response.dataLength > 4 ? response.data[4] : 0);
  return kOk;
}

ErrorCode IpmiTransact(const IpmiRequest& request, IpmiResponse& response) {
  if (request.rsAddr == kBmcAddress) return SystemInterfaceTransact(request, response);
  return IpmbBridgeTransact(request, response, 0, request.rsAddr);
}

ErrorCode SystemInterfaceTransact(const IpmiRequest& request, IpmiResponse& response) {
  if (g_bmc.interfaceKind != kInterfaceKcs && g_bmc.interfaceKind != kInterfaceSsif) return kErrNoInterface;
  ErrorCode result;
  {
    HwLockGuard lock;
    // A lock that was not obtained is reported with the interface's own failure code, and no
    // register exchange is started.
    if (!lock.held()) return g_bmc.interfaceKind == kInterfaceKcs ? kKcsTimeout : kSsifFailed;
    result = Exchange(request, response);
  }
  if (result != kOk) return result;
  if (response.cmd != request.cmd) {
    ConsolePrintf(u"s CMD:%02X != r CMD:%02X \n", request.cmd, response.cmd);
    return kErrWrongCommand;
  }
  return kOk;
}
