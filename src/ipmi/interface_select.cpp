/*
 * Finds a way to the BMC and leaves the Bmc holding that interface, or none. BmcSelectInterface
 * goes through SelectForced, which handles a named choice itself and hands Any to SelectAny. Both
 * end either in a Select helper, which sets the interface first and then sends Get Device ID
 * through it, or in a refusal, which is kept in the Bmc and printed. A loaded kernel driver is
 * looked for before the ports it would own are probed, and that order must stay.
 */
#include "ipmi/interface_select.h"

#include <memory>
#include <string>

#include "base/mem.h"
#include "ipmi/ipmi_codes.h"
#include "ipmi/kcs.h"
#include "ipmi/kernel_driver.h"
#include "ipmi/smbus_ich.h"
#include "ipmi/ssif.h"
#include "platform/ipmi_device.h"
#include "platform/port_io.h"
#include "platform/std_output.h"

namespace {

constexpr size_t kVersionByte = 4;  // of the Get Device ID answer

// The byte holds the major digit in its low half and the minor digit in its high half, so 51h is
// IPMI 1.5 and 02h is 2.0. Other values give 0, unknown.
uint8_t VersionFromDeviceId(uint8_t versionByte) {
  if (versionByte == 0x51) return 1;
  if (versionByte == 0x02) return 2;
  return 0;
}

// Returns NoInterface itself, so that a caller can refuse and leave in one statement.
TransportResult Refuse(Bmc& bmc, const std::string& reason) {
  SetBmcAccessRefusal(bmc, reason);
  return TransportResult::NoInterface;
}

std::string NodeList() {
  std::string list;
  for (const char* node : kIpmiDeviceNodes) list += (list.empty() ? "" : ", ") + std::string(node);
  return list;
}

// The device exists but does not open: the driver owns the BMC all the same.
TransportResult RefuseDevice(Bmc& bmc, const IpmiDeviceOpening& opening) {
  // Root that is denied gets the general message below with the system's reason, since the advice
  // to run as root would not help there.
  if (opening.state == IpmiDeviceState::Denied && !opening.asRoot)
    return Refuse(bmc, "no permission for " + opening.path + ", the kernel's IPMI device; run as root, or get " +
                           "read-write access to " + opening.path);
  return Refuse(bmc, "the kernel's IPMI device " + opening.path + " cannot be opened (" + opening.reason + ")");
}

TransportResult RefuseWithoutDevice(Bmc& bmc, const char* module) {
  return Refuse(bmc, std::string("the kernel's ") + module + " driver drives the BMC, but its device " +
                         kIpmiDeviceNodes[0] + " is missing; load ipmi_devintf (modprobe ipmi_devintf)");
}

// Two users of the same registers would break into each other's handshake, so a forced choice does
// not override a loaded driver; the message names both ways out.
TransportResult RefuseForced(Bmc& bmc, const char* name, const char* module, const char* registers) {
  return Refuse(bmc, std::string("KESTRIX_INTERFACE=") + name + " refused: the kernel's " + module + " driver drives " +
                         registers + "; leave KESTRIX_INTERFACE unset to go through the driver, or unload " + module);
}

// The address 20h keeps the request on the system interface instead of the IPMB bridge; the zeroed
// rest means LUN 0 and no data bytes.
IpmiRequest GetDeviceId() {
  IpmiRequest request{};
  request.rsAddr = kBmcAddress;
  request.netFn = kNetFnApp;
  request.cmd = kCmdGetDeviceId;
  return request;
}

// Get Device ID over the interface just set; the version on success.
TransportResult AskVersion(Bmc& bmc) {
  IpmiResponse response{};
  if (TransportResult r = bmc.Transact(GetDeviceId(), response); r != TransportResult::Ok) return r;
  // An answer of four bytes or fewer has no version byte and counts as version 0, unknown.
  bmc.SetIpmiVersion(VersionFromDeviceId(response.dataLength > kVersionByte ? response.data[kVersionByte] : 0));
  return TransportResult::Ok;
}

// Whatever Get Device ID gives, the interface stays: it is there.
TransportResult SelectDevice(Bmc& bmc, std::unique_ptr<IpmiDevice> device) {
  bmc.SetInterface(std::make_unique<KernelDriver>(std::move(device)));
  return AskVersion(bmc);
}

TransportResult SelectKcs(Bmc& bmc) {
  bmc.SetInterface(std::make_unique<Kcs>());
  return AskVersion(bmc);
}

// SSIF stays only when Get Device ID comes back.
TransportResult SelectSsif(Bmc& bmc, uint16_t base) {
  // Finding a host controller does not show that a BMC answers behind it. The question needs the
  // interface in place, so it is set first and taken out again when the question fails.
  bmc.SetInterface(std::make_unique<Ssif>(SmbusIch(base)));
  if (AskVersion(bmc) != TransportResult::Ok) {
    bmc.SetInterface(nullptr);
    return TransportResult::NoInterface;
  }
  return TransportResult::Ok;
}

// Only an Absent device lets the search go on to the ports. The ipmi_si check must stand before
// Kcs::Present, which reads the registers. The ipmi_ssif check comes after it, so that a loaded
// ipmi_ssif does not keep a BMC with KCS ports from being used; it stops only the SMBus scan.
TransportResult SelectAny(Bmc& bmc, IpmiDevices& devices) {
  IpmiDeviceOpening opening = devices.Open();
  if (opening.state == IpmiDeviceState::Opened) return SelectDevice(bmc, std::move(opening.device));
  if (opening.state != IpmiDeviceState::Absent) return RefuseDevice(bmc, opening);
  const KernelIpmiDrivers drivers = devices.LoadedDrivers();
  if (drivers.si) return RefuseWithoutDevice(bmc, "ipmi_si");
  if (Kcs::Present()) return SelectKcs(bmc);
  if (drivers.ssif) return RefuseWithoutDevice(bmc, "ipmi_ssif");
  uint16_t base = 0;
  if (!SmbusLocateBase(&base)) return TransportResult::NoInterface;
  return SelectSsif(bmc, base);
}

TransportResult SelectForced(Bmc& bmc, InterfaceChoice choice, IpmiDevices& devices) {
  switch (choice) {
    case InterfaceChoice::Driver: {
      IpmiDeviceOpening opening = devices.Open();
      if (opening.state == IpmiDeviceState::Opened) return SelectDevice(bmc, std::move(opening.device));
      if (opening.state != IpmiDeviceState::Absent) return RefuseDevice(bmc, opening);
      return Refuse(bmc, "KESTRIX_INTERFACE=driver, but the kernel's IPMI device is missing (" + NodeList() +
                             "); load ipmi_si and ipmi_devintf");
    }
    case InterfaceChoice::Kcs:
      if (devices.LoadedDrivers().si) return RefuseForced(bmc, "kcs", "ipmi_si", "the KCS registers");
      if (Kcs::Present()) return SelectKcs(bmc);
      // The ports' own refusal is the real reason here. A reason stored in the Bmc would hide it,
      // because BmcAccessRefusal prefers the Bmc's text.
      if (!PortAccessRefusal().empty()) return TransportResult::NoInterface;  // said already
      return Refuse(bmc, "KESTRIX_INTERFACE=kcs, but no KCS interface answers at port CA2h");
    case InterfaceChoice::Ssif: {
      if (devices.LoadedDrivers().ssif) return RefuseForced(bmc, "ssif", "ipmi_ssif", "the BMC on the SMBus");
      uint16_t base = 0;
      if (SmbusLocateBase(&base)) return SelectSsif(bmc, base);
      if (!PortAccessRefusal().empty()) return TransportResult::NoInterface;
      return Refuse(bmc, "KESTRIX_INTERFACE=ssif, but no known SMBus host controller was found");
    }
    // Any is the one choice that leaves the switch; the named ones return inside it and do not
    // fall back to another interface.
    case InterfaceChoice::Any: break;
  }
  return SelectAny(bmc, devices);
}

}  // namespace

bool InterfaceChoiceFromText(const char* text, InterfaceChoice* choice) {
  *choice = InterfaceChoice::Any;
  if (!text || !*text) return true;
  // Works on a copy and folds only A to Z, so the result does not depend on the locale.
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (lower == "driver") *choice = InterfaceChoice::Driver;
  else if (lower == "kcs") *choice = InterfaceChoice::Kcs;
  else if (lower == "ssif") *choice = InterfaceChoice::Ssif;
  else return false;
  return true;
}

TransportResult BmcSelectInterface(Bmc& bmc, InterfaceChoice choice) {
  if (bmc.HasInterface()) return TransportResult::Ok;
  // Drops the reason of an earlier attempt, which would otherwise be reported for this one.
  bmc.SetAccessRefusal({});
  TransportResult result = TransportResult::NoInterface;
  // `result` is written only when SelectForced returns. If memory runs out before that, an
  // interface may already be set, so it is removed to match the NoInterface result.
  if (!MemTry([&] { result = SelectForced(bmc, choice, SystemIpmiDevices()); })) {
    bmc.SetInterface(nullptr);  // no room for the interface object
    return TransportResult::NoInterface;
  }
  return result;
}

// A Bmc's own reason is returned as a reference into that Bmc: it lives no longer than the Bmc,
// and its text changes with the next selection.
const std::string& BmcAccessRefusal(const Bmc* bmc) {
  return bmc && !bmc->AccessRefusal().empty() ? bmc->AccessRefusal() : PortAccessRefusal();
}

void SetBmcAccessRefusal(Bmc& bmc, const std::string& reason) {
  bmc.SetAccessRefusal(reason);
  WriteDiagnostic("kestrix: " + reason + "\n");
}
