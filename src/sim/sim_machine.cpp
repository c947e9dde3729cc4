/*
 * Routes port, memory and clock access to simulated devices once a machine is installed. Byte
 * ports lead to the KCS or SMBus interface chosen in the spec, both in front of the same BMC, and
 * 32-bit ports lead to PCI configuration space. Installation goes through process-wide pointers,
 * so an installed machine must stay at one address until its destructor withdraws it. The start-up
 * path reads a machine file, builds a machine from it and installs it.
 */
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/mem.h"
#include "platform/file_system.h"
#include "platform/physical_memory.h"
#include "platform/regular_file.h"
#include "sim/sim.h"

namespace {

constexpr uint16_t kKcsData = 0xCA2;
constexpr uint16_t kKcsStatus = 0xCA3;
constexpr uint16_t kRefreshPort = 0x61;
constexpr uint16_t kPciAddress = 0xCF8;
constexpr uint16_t kPciData = 0xCFC;
constexpr uint16_t kSmbusSpan = 0x20;
constexpr size_t kMachineFileMax = 8u << 20;

}  // namespace

// The KCS handler captures this, so the object must not be moved after construction.
SimMachine::SimMachine(const MachineSpec& spec)
    : spec_(spec),
      bmc_(spec_, clock_),
      kcs_([this](const uint8_t* f, size_t n) { return bmc_.Handle(f, n); }, spec_.stuck),
      smbus_(bmc_, spec_.stuck),
      memory_(SmbiosBuildImage(spec_.cpus, spec_.dimms)) {
  // Register 0 also marks the function as present: SimPci answers all ones for a function without
  // it.
  pci_.Set(0, 0, 0x00, 0x25788086);  // host bridge
  if (spec_.interface == SimInterface::Ssif) {
    pci_.Set(31, 3, 0x00, 0x24D38086);  // SMBus controller at 00:1F.3
    // Bit 0 marks the base address as I/O space.
    pci_.Set(31, 3, 0x20, kSimSmbusBase | 1);
  }
}

SimMachine::~SimMachine() { Uninstall(); }

void SimMachine::Install() {
  SetPorts(this);
  SetMemory(&memory_);
  SetSystemClock(&clock_);
  installed_ = true;
}

void SimMachine::Uninstall() {
  if (!installed_) return;
  // Each pointer is reset only if it still names this machine, so destroying an old one leaves a
  // newer installation in place.
  if (&Ports() == this) SetPorts(nullptr);
  if (&Memory() == &memory_) SetMemory(nullptr);
  if (&SystemClock() == &clock_) SetSystemClock(nullptr);
  installed_ = false;
}

void SimMachine::FollowOutage() {
  // Without a timed outage the stuck flags keep their constructor values; otherwise they are
  // recomputed before each byte access, so an outage starts and ends without a separate event.
  if (spec_.silentAfter == 0) return;
  const bool stuck = spec_.stuck || bmc_.Silent();
  kcs_.SetStuck(stuck);
  smbus_.SetStuck(stuck);
}

uint8_t SimMachine::In8(uint16_t port) {
  FollowOutage();
  if (spec_.interface == SimInterface::Kcs) {
    if (port == kKcsData) return kcs_.ReadData();
    if (port == kKcsStatus) return kcs_.ReadStatus();
  }
  if (port == kRefreshPort) {
    ++refreshReads_;
    refresh_ ^= 0x10;  // flips on every read, far faster than the real 15 us
    return static_cast<uint8_t>(0x20 | refresh_);
  }
  if (spec_.interface == SimInterface::Ssif && port >= kSimSmbusBase && port < kSimSmbusBase + kSmbusSpan)
    return smbus_.In(static_cast<uint16_t>(port - kSimSmbusBase));
  // No device claims the port. The KCS ports also end here when the machine uses SSIF.
  return 0xFF;
}

void SimMachine::Out8(uint16_t port, uint8_t value) {
  FollowOutage();
  if (spec_.interface == SimInterface::Kcs) {
    if (port == kKcsData) return kcs_.WriteData(value);
    if (port == kKcsStatus) return kcs_.WriteCommand(value);
  }
  if (spec_.interface == SimInterface::Ssif && port >= kSimSmbusBase && port < kSimSmbusBase + kSmbusSpan)
    smbus_.Out(static_cast<uint16_t>(port - kSimSmbusBase), value);
}

uint32_t SimMachine::In32(uint16_t port) {
  if (port == kPciData) return pci_.ReadData();
  if (port == kPciAddress) return pci_.ReadAddress();
  return 0xFFFFFFFFu;
}

void SimMachine::Out32(uint16_t port, uint32_t value) {
  // Writes to the data port are dropped, so the host cannot change configuration registers.
  if (port == kPciAddress) pci_.WriteAddress(value);
}

std::unique_ptr<SimMachine> SimMachineFromText(std::string_view text, std::string* error,
                                               const std::string& name) {
  MachineSpec spec;
  if (!MachineParse(text, name, &spec, error)) return nullptr;
  std::unique_ptr<SimMachine> machine;
  // The error pointer must not be null, as a failed allocation is reported through it.
  if (!MemTry([&] { machine = std::make_unique<SimMachine>(spec); })) {
    *error = name + ": out of memory";
    return nullptr;
  }
  return machine;
}

// Returns 0 when the variable is unset, 1 once a machine is installed, and -1 after printing one
// line to stderr.
int SimInstallFromEnvironment() {
  const char* path = std::getenv(kSimulateVariable);
  if (path == nullptr) return 0;
  auto fail = [](const std::string& message) {
    const std::string line = "kestrix: " + message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    return -1;
  };
  if (*path == '\0') return fail(std::string(kSimulateVariable) + " is set but names no machine file");
  // Only a regular file: a FIFO or a device would hold the start-up.
  const File in = OpenRegularFile(path);
  if (!in) {
    // Saved first, because PathKindOf may overwrite errno.
    const int reason = errno;
    const PathKind kind = PathKindOf(path);
    if (kind != PathKind::Missing && kind != PathKind::Regular)
      return fail(std::string("cannot read machine file ") + path + ": not a regular file");
    return fail(std::string("cannot read machine file ") + path + ": " + std::strerror(reason));
  }
  std::string text;
  const WholeFile read = ReadWholeFile(in.get(), kMachineFileMax, &text);
  if (read == WholeFile::TooLong) return fail(std::string("machine file ") + path + " is too large");
  if (read != WholeFile::Read) return fail(std::string("cannot read machine file ") + path);
  std::string error;
  // Static, because the installed pointers outlive this call. On a repeated call the assignment
  // destroys the previous machine, which uninstalls itself before the new one is installed; a bad
  // file removes the previous machine too.
  static std::unique_ptr<SimMachine> machine;
  machine = SimMachineFromText(text, &error, path);
  if (!machine) return fail("bad machine file " + error);
  machine->Install();
  return 1;
}
