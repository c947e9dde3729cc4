// The simulated server behind the port, memory and clock seams.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/port_io.h"
#include "sim/machine_file.h"
#include "sim/sim_bmc.h"
#include "sim/sim_kcs.h"
#include "sim/sim_pci.h"
#include "sim/sim_smbios.h"
#include "sim/sim_smbus.h"

inline constexpr const char* kSimulateVariable = "KESTRIX_SIMULATE";
inline constexpr uint16_t kSimSmbusBase = 0x1100;

class SimMachine : public PortIo {
 public:
  explicit SimMachine(const MachineSpec& spec);
  ~SimMachine() override;
  SimMachine(const SimMachine&) = delete;
  SimMachine& operator=(const SimMachine&) = delete;

  // Puts the machine behind Ports(), Memory() and SystemClock(); Uninstall
  // (or destruction) restores the previous backends.
  void Install();
  void Uninstall();

  uint8_t In8(uint16_t port) override;
  void Out8(uint16_t port, uint8_t value) override;
  uint32_t In32(uint16_t port) override;
  void Out32(uint16_t port, uint32_t value) override;

  SimBmc& bmc() { return bmc_; }
  SimPci& pci() { return pci_; }
  SimSsifKnobs& ssif() { return smbus_.knobs(); }
  VirtualClock& clock() { return clock_; }
  SimMemory& memory() { return memory_; }
  uint64_t refreshReads() const { return refreshReads_; }

 private:
  void FollowOutage();  // the interfaces stop while the BMC is silent

  MachineSpec spec_;
  VirtualClock clock_;
  SimBmc bmc_;
  SimKcs kcs_;
  SimSmbus smbus_;
  SimPci pci_;
  SimMemory memory_;
  uint8_t refresh_ = 0;
  uint64_t refreshReads_ = 0;
  bool installed_ = false;
};

// Builds a machine from machine-file text; null with "NAME:LINE: problem"
// in *error when the text does not parse.
std::unique_ptr<SimMachine> SimMachineFromText(std::string_view text, std::string* error,
                                               const std::string& name = "machine");

// 0: KESTRIX_SIMULATE unset; 1: the machine it names is installed for the
// rest of the run; -1: the file could not be read or parsed, and one message
// naming it has been written to standard error.
int SimInstallFromEnvironment();
