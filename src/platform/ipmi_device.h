// The kernel's IPMI driver as the program reaches it: its device node, one
// request at a time to the BMC's system interface or to an address on the
// IPMB, and the messages the driver hands back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The driver's device nodes, tried in this order.
inline constexpr const char* kIpmiDeviceNodes[] = {"/dev/ipmi0", "/dev/ipmi/0", "/dev/ipmidev/0"};

// Where a request goes, or where a message came from.
struct IpmiDeviceAddress {
  bool ipmb = false;         // false: the BMC's own system interface
  uint8_t channel = 0;       // IPMB channel (0: the primary IPMB)
  uint8_t slaveAddress = 0;  // IPMB only
  uint8_t lun = 0;
};

inline constexpr size_t kIpmiDeviceRequestMax = 64;
// The longest message the driver carries (completion code included).
inline constexpr size_t kIpmiDeviceMessageMax = 272;

struct IpmiDeviceRequest {
  IpmiDeviceAddress address;
  long msgid = 0;  // comes back with the response
  uint8_t netFn = 0;
  uint8_t cmd = 0;
  uint8_t data[kIpmiDeviceRequestMax] = {};
  size_t length = 0;
};

enum class IpmiDeviceMessageKind : uint8_t {
  Response,  // the answer to a request of this process
  Other,     // an event, a command from elsewhere
};

struct IpmiDeviceMessage {
  IpmiDeviceMessageKind kind = IpmiDeviceMessageKind::Other;
  IpmiDeviceAddress address;  // who answered
  long msgid = 0;
  uint8_t netFn = 0;
  uint8_t cmd = 0;
  uint8_t data[kIpmiDeviceMessageMax] = {};  // byte 0: the completion code
  size_t length = 0;
  bool truncated = false;  // the driver held more bytes than data takes
};

enum class IpmiDeviceResult : uint8_t { Ok, TimedOut, Failed };

class IpmiDevice {
 public:
  virtual ~IpmiDevice() = default;
  virtual IpmiDeviceResult Send(const IpmiDeviceRequest& request) = 0;
  // Waits up to timeoutMs for the next message and takes it.
  virtual IpmiDeviceResult Receive(uint32_t timeoutMs, IpmiDeviceMessage* message) = 0;
};

enum class IpmiDeviceState : uint8_t {
  Opened,
  Absent,  // none of the nodes exists (or has a driver behind it)
  Denied,  // a node exists, but this process may not open it read-write
  Failed,  // a node exists and cannot be used for another reason
};

struct IpmiDeviceOpening {
  IpmiDeviceState state = IpmiDeviceState::Absent;
  std::unique_ptr<IpmiDevice> device;  // when Opened
  std::string path;                    // the node concerned (the first name when Absent)
  std::string reason;                  // what the system answered, when Denied or Failed
  bool asRoot = false;                 // the process runs as root
};

// The kernel drivers that drive a set of the BMC's registers themselves.
struct KernelIpmiDrivers {
  bool si = false;    // ipmi_si: the KCS (and SMIC, BT) registers
  bool ssif = false;  // ipmi_ssif: the BMC on the SMBus
};

class IpmiDevices {
 public:
  virtual ~IpmiDevices() = default;
  // Opens the first of kIpmiDeviceNodes that exists, read-write.
  virtual IpmiDeviceOpening Open() = 0;
  virtual KernelIpmiDrivers LoadedDrivers() = 0;
};

// The machine's devices (none while a simulated machine or a test stands in
// for the ports: the kernel's devices belong to the real machine).
IpmiDevices& SystemIpmiDevices();
// null restores the machine's devices.
void SetIpmiDevices(IpmiDevices* devices);
