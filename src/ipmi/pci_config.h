// PCI configuration mechanism #1 on bus 0, and the scan for the SMBus host
// controller of the south bridge.
#pragma once
#include <cstdint>

inline constexpr uint16_t kPciAddressPort = 0xCF8;
inline constexpr uint16_t kPciDataPort = 0xCFC;

uint32_t PciConfigRead(uint8_t device, uint8_t function, uint8_t reg);

struct PciSmbusMatch {
  uint32_t id;  // device id << 16 | vendor id
  uint8_t device;
  uint8_t function;
  bool yieldsBase;  // the controller's register layout is one we drive
};

// Probes every function of devices 0..31; the first listed id ends the scan.
bool PciFindSmbusController(PciSmbusMatch* match);
