// The machine file: one directive a line describing a simulated server.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class SimInterface : uint8_t { None, Kcs, Ssif };

struct MachineSpec {
  SimInterface interface = SimInterface::Kcs;
  uint8_t ipmiVersion = 0x51;
  uint8_t selVersion = 0x51;
  uint32_t selFree = 8192;
  uint32_t selAddTime = 0xFFFFFFFF;
  uint32_t selEraseTime = 0xFFFFFFFF;
  uint32_t erasePolls = 0;
  std::vector<std::string> cpus;                           // socket designations
  std::vector<std::pair<std::string, std::string>> dimms;  // device, bank locator
  std::vector<std::array<uint8_t, 16>> records;            // chain order
  // Faults.
  bool stuck = false;
  std::map<uint8_t, uint8_t> completionCodeFaults;   // cmd -> completion code
  std::map<uint8_t, uint8_t> wrongCommandFaults;     // cmd -> command named in the answer
  std::set<uint8_t> shortFaults;                     // cmd
  std::map<uint16_t, uint32_t> entryMismatchFaults;  // record id -> times
};

inline constexpr size_t kMachineStringMax = 64;
inline constexpr size_t kMachineCpuMax = 64;
inline constexpr size_t kMachineDimmMax = 256;
inline constexpr size_t kMachineRecordMax = 0xFFFD;

// Parses the whole text; on failure returns false with "NAME:LINE: problem"
// in *error and leaves *out untouched.
bool MachineParse(std::string_view text, const std::string& name, MachineSpec* out, std::string* error);
