// Direct port access with ioperm, requested lazily for the range a port
// belongs to. Without permission the ports behave as absent hardware: reads
// give all ones, writes go nowhere, and standard error says why, once.
#include "platform/linux/port_io_linux.h"
#include "platform/std_output.h"

#include <unistd.h>

#include <bitset>
#include <cerrno>
#include <cstring>
#include <string>

#define KESTRIX_HAVE_PORTS KESTRIX_DIRECT_PORTS

namespace {

struct PortRange {
  uint16_t first;
  uint16_t count;
};

// Ranges the program drives; any other port (the SMBus controller's) is
// granted in the 32-byte block it lies in.
constexpr PortRange kKnownRanges[] = {
    {0x0CA2, 2},  // KCS data, status/command
    {0x0061, 1},  // refresh toggle
    {0x0CF8, 8},  // PCI configuration address and data
};

PortRange RangeFor(uint16_t port) {
  for (const PortRange& r : kKnownRanges)
    if (port >= r.first && port < r.first + r.count) return r;
  return {static_cast<uint16_t>(port & ~0x1Fu), 0x20};
}

#if KESTRIX_HAVE_PORTS
int SystemGrant(unsigned long from, unsigned long count, int on) { return ioperm(from, count, on); }
#else
int SystemGrant(unsigned long, unsigned long, int) {
  errno = ENOSYS;
  return -1;
}
#endif

class LinuxPorts final : public PortIo {
 public:
  LinuxPorts(PortGrant grant, int errorFd) : grant_(grant), errorFd_(errorFd) {}
  uint8_t In8(uint16_t port) override {
    if (!Allowed(port, 1)) return 0xFF;
#if KESTRIX_HAVE_PORTS
    return inb(port);
#else
    return 0xFF;
#endif
  }
  void Out8(uint16_t port, uint8_t value) override {
    if (!Allowed(port, 1)) return;
#if KESTRIX_HAVE_PORTS
    outb(value, port);
#else
    (void)value;
#endif
  }
  uint32_t In32(uint16_t port) override {
    if (!Allowed(port, 4)) return 0xFFFFFFFFu;
#if KESTRIX_HAVE_PORTS
    return inl(port);
#else
    return 0xFFFFFFFFu;
#endif
  }
  void Out32(uint16_t port, uint32_t value) override {
    if (!Allowed(port, 4)) return;
#if KESTRIX_HAVE_PORTS
    outl(value, port);
#else
    (void)value;
#endif
  }

 public:
  // Every port of [port, port + width) granted (asked for when not yet).
  bool Allowed(uint16_t port, unsigned width) {
    if (width == 0 || port > 0x10000 - width) return false;
    for (unsigned i = 0; i < width; ++i)
      if (!Grant(static_cast<uint16_t>(port + i))) return false;
    return true;
  }


 private:
  bool Grant(uint16_t port) {
    if (granted_[port]) return true;
    if (refused_) return false;
    const PortRange r = RangeFor(port);
    if (grant_(r.first, r.count, 1) == 0) {
      for (unsigned p = r.first; p < static_cast<unsigned>(r.first) + r.count; ++p) granted_[p] = true;
      return true;
    }
    refused_ = true;
    const int reason = errno;
    // Root can still be refused (a container without CAP_SYS_RAWIO, a
    // locked-down kernel): then say what the system answered.
    std::string why =
        "no permission for I/O ports; run as root, or load the kernel's IPMI driver "
        "(ipmi_si, ipmi_devintf) and get read-write access to /dev/ipmi0";
    if (::geteuid() == 0)
      why = std::string("the system refused access to the I/O ports (") + std::strerror(reason) +
            "); direct hardware access is not possible here";
    refusal_ = why;
    Say("kestrix: " + why + "\n");
    return false;
  }

 public:
  const std::string& Refusal() const { return refusal_; }

 private:
  // Standard error is held while the full screen is up.
  void Say(std::string_view text) {
    if (errorFd_ == STDERR_FILENO) {
      WriteDiagnostic(text);
      return;
    }
    ssize_t ignored = ::write(errorFd_, text.data(), text.size());
    (void)ignored;
  }

  PortGrant grant_;
  int errorFd_;
  std::string refusal_;
  std::bitset<0x10000> granted_;
  bool refused_ = false;
};

LinuxPorts g_hardware(SystemGrant, STDERR_FILENO);
PortIo* g_ports = &g_hardware;

}  // namespace

PortIo& Ports() { return *g_ports; }
void SetPorts(PortIo* ports) { g_ports = ports ? ports : &g_hardware; }
PortIo* HardwarePorts() { return &g_hardware; }
const std::string& PortAccessRefusal() { return g_hardware.Refusal(); }
bool DirectPortsGranted(uint16_t first, uint16_t count) {
  return KESTRIX_HAVE_PORTS && g_ports == &g_hardware && g_hardware.Allowed(first, count);
}

std::unique_ptr<PortIo> MakeLinuxPorts(PortGrant grant, int errorFd) {
  return std::make_unique<LinuxPorts>(grant, errorFd);
}
