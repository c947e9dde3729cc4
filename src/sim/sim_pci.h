// PCI configuration space of bus 0 behind mechanism #1 (0xCF8/0xCFC).
#pragma once
#include <cstdint>
#include <map>

class SimPci {
 public:
  // Sets a 32-bit configuration register of a function on bus 0.
  void Set(uint8_t device, uint8_t function, uint8_t reg, uint32_t value);
  void WriteAddress(uint32_t value) { address_ = value; }
  uint32_t ReadAddress() const { return address_; }
  uint32_t ReadData() const;

 private:
  static uint32_t Key(uint8_t device, uint8_t function, uint8_t reg) {
    return (static_cast<uint32_t>(device & 0x1F) << 11) | (static_cast<uint32_t>(function & 7) << 8) |
           (reg & 0xFCu);
  }
  uint32_t address_ = 0;
  std::map<uint32_t, uint32_t> registers_;
};
