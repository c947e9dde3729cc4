// I/O port seam: 8- and 32-bit port access.
#pragma once
#include <cstdint>
#include <string>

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

// Why the hardware ports were refused (the line said on standard error), or
// empty while they were not.
const std::string& PortAccessRefusal();
