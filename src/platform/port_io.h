// I/O port seam: 8- and 32-bit port access.
//
// Two ways through it. Ports() is the replaceable backend (the hardware, a
// simulated machine or a test's double), one virtual call per access. An
// operation that touches a known set of ports many times (a KCS exchange, an
// SMBus transaction) runs through WithPorts instead: it checks once whether
// the hardware is in use and its ports granted, and then runs on DirectPorts,
// whose accesses are single in/out instructions compiled into the caller;
// otherwise on Ports() as before.
#pragma once
#include <cstdint>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define KESTRIX_DIRECT_PORTS 1
#else
#define KESTRIX_DIRECT_PORTS 0
#endif

class PortIo {
 public:
  virtual ~PortIo() = default;
  virtual uint8_t In8(uint16_t port) = 0;
  virtual void Out8(uint16_t port, uint8_t value) = 0;
  virtual uint32_t In32(uint16_t port) = 0;
  virtual void Out32(uint16_t port, uint32_t value) = 0;
};

// The ports the program uses (the hardware unless a simulation or test replaced it).
PortIo& Ports();
// null restores the hardware backend.
void SetPorts(PortIo* ports);

// Why the hardware ports were refused, as a reason without the program's
// name or a line end (standard error said it as "kestrix: <reason>"), or
// empty while they were not.
const std::string& PortAccessRefusal();

// True when Ports() is the hardware and this process may use every port of
// [first, first + count) (asked for on first use, as Ports() does): then
// DirectPorts may drive them until the operation ends.
bool DirectPortsGranted(uint16_t first, uint16_t count);

// The hardware's ports without a check: only on ports DirectPortsGranted
// said yes to.
class DirectPorts final {
 public:
#if KESTRIX_DIRECT_PORTS
  uint8_t In8(uint16_t port) { return inb(port); }
  void Out8(uint16_t port, uint8_t value) { outb(value, port); }
  uint32_t In32(uint16_t port) { return inl(port); }
  void Out32(uint16_t port, uint32_t value) { outl(value, port); }
#else
  uint8_t In8(uint16_t) { return 0xFF; }
  void Out8(uint16_t, uint8_t) {}
  uint32_t In32(uint16_t) { return 0xFFFFFFFFu; }
  void Out32(uint16_t, uint32_t) {}
#endif
};

// Runs op(ports) once, with ports a DirectPorts& when the hardware's ports
// [first, first + count) are granted, else Ports(). op is compiled for both
// types, so its register accesses cost no call on the hardware.
template <class Op>
decltype(auto) WithPorts(uint16_t first, uint16_t count, Op&& op) {
  if (DirectPortsGranted(first, count)) {
    DirectPorts direct;
    return op(direct);
  }
  return op(Ports());
}
