/*
 * Finds a known SMBus controller on PCI bus 0 by its id register. PciFindSmbusController walks
 * devices and functions in ascending order and compares what PciConfigRead returns with a table.
 * Each read selects a register through the address port and then fetches it from the data port, so
 * that order must stay.
 */
#include "ipmi/pci_config.h"

#include "platform/port_io.h"

namespace {

struct KnownSmbusFunction {
  uint16_t vendor;
  uint16_t device;
  bool yieldsBase;
};

// SMBus functions the scan recognises; only the Intel ones are driven. The
// ICH9's (2930h, also QEMU's q35 machine) has the same host registers.
constexpr KnownSmbusFunction kKnownSmbus[] = {
    {0x8086, 0x2412, true},  {0x8086, 0x2423, true},  {0x8086, 0x2443, true},  {0x8086, 0x2483, true},
    {0x8086, 0x24C3, true},  {0x8086, 0x24D3, true},  {0x8086, 0x25A4, true},  {0x8086, 0x266A, true},
    {0x8086, 0x2930, true},
    {0x1166, 0x0200, false}, {0x1166, 0x0201, false}, {0x1166, 0x0203, false},
};

}  // namespace

uint32_t PciConfigRead(uint8_t device, uint8_t function, uint8_t reg) {
  // Bit 31 enables the access; device 31, function 3, register 0 gives 8000FB00h. Clearing the low
  // two bits makes reg 06h read the dword at 04h.
  const uint32_t address = 0x80000000u | (static_cast<uint32_t>(device & 0x1F) << 11) |
                           (static_cast<uint32_t>(function & 7) << 8) | (reg & 0xFCu);
  Ports().Out32(kPciAddressPort, address);
  return Ports().In32(kPciDataPort);
}

bool PciFindSmbusController(PciSmbusMatch* match) {
  for (uint8_t device = 0; device < 32; ++device) {
    for (uint8_t function = 0; function < 8; ++function) {
      const uint32_t id = PciConfigRead(device, function, 0x00);
      for (const KnownSmbusFunction& known : kKnownSmbus) {
        // The device id is the upper half: 8086h with 2930h is compared as 29308086h.
        if (id == (static_cast<uint32_t>(known.device) << 16 | known.vendor)) {
          *match = {id, device, function, known.yieldsBase};
          return true;
        }
      }
    }
  }
  return false;
}
