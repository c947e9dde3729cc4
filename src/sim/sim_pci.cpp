#include "sim/sim_pci.h"

void SimPci::Set(uint8_t device, uint8_t function, uint8_t reg, uint32_t value) {
  registers_[Key(device, function, reg)] = value;
}

uint32_t SimPci::ReadData() const {
  // Only enabled accesses to bus 0 reach a function; absent ones read all ones.
  if (!(address_ & 0x80000000u) || ((address_ >> 16) & 0xFF) != 0) return 0xFFFFFFFFu;
  const uint32_t key = address_ & 0xFFFCu;
  const uint32_t functionBase = key & 0xFF00u;
  if (!registers_.count(functionBase)) return 0xFFFFFFFFu;  // no such function
  auto it = registers_.find(key);
  return it == registers_.end() ? 0 : it->second;
}
