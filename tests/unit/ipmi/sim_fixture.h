// A simulated machine installed behind the seams for one test, and a port
// wrapper that records what the host writes.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ipmi/bmc.h"
#include "ipmi/interface_select.h"
#include "ipmi/ipmi_types.h"
#include "platform/clock.h"
#include "platform/port_io.h"
#include "platform/std_output.h"
#include "sim/sim.h"

struct PortWrite {
  uint16_t port;
  uint32_t value;
  bool operator==(const PortWrite&) const = default;
};

// Passes everything to another backend and keeps a log of the writes.
class RecordingPorts : public PortIo {
 public:
  explicit RecordingPorts(PortIo& inner) : inner_(inner) {}
  uint8_t In8(uint16_t port) override {
    ++reads;
    return inner_.In8(port);
  }
  void Out8(uint16_t port, uint8_t value) override {
    // The value is widened to 32 bits and its width is not kept, so a byte write and a dword write
    // of the same value to one port compare equal.
    writes.push_back({port, value});
    inner_.Out8(port, value);
  }
  uint32_t In32(uint16_t port) override {
    ++reads;
    return inner_.In32(port);
  }
  void Out32(uint16_t port, uint32_t value) override {
    writes.push_back({port, value});
    inner_.Out32(port, value);
  }
  // Keeps the order in which the writes were made across both ports, so a test can check how
  // writes to a pair of registers interleave.
  std::vector<PortWrite> WritesTo(uint16_t a, uint16_t b) const {
    std::vector<PortWrite> out;
    for (const PortWrite& w : writes)
      if (w.port == a || w.port == b) out.push_back(w);
    return out;
  }
  std::vector<PortWrite> writes;
  long reads = 0;

 private:
  // Borrowed: the backend has to outlive this wrapper.
  PortIo& inner_;
};

class SimTest : public ::testing::Test {
 protected:
  // A failed ASSERT leaves only this helper, not the test that called it.
  void Load(const std::string& text) {
    std::string error;
    machine = SimMachineFromText(text, &error);
    ASSERT_TRUE(machine) << error;
    machine->Install();
  }
  void SetUp() override { SetStdOut(&out); }
  // A fresh Bmc, selected on the installed machine.
  TransportResult Select() {
    bmc = Bmc{};
    return BmcSelectInterface(bmc);
  }
  void TearDown() override {
    // Ports are detached before the machine behind them is destroyed. This also drops a recorder
    // that a test body installed, which is already gone by now.
    SetPorts(nullptr);
    machine.reset();
    SetSystemClock(nullptr);
    SetStdOut(nullptr);
  }
  uint64_t Now() { return SystemClock().Milliseconds(); }

  std::unique_ptr<SimMachine> machine;
  Bmc bmc;
  CapturedOutput out;
};

inline std::string Records(int count) {
  std::string text;
  // The id fills the first and the last of the 16 bytes, so Records(3) gives records 01, 02 and
  // 03, told apart by either end.
  for (int id = 1; id <= count; ++id) {
    char line[96];
    std::snprintf(line, sizeof line, "sel %02X 00 02 00 00 00 65 20 00 04 01 30 01 59 5A %02X\n", id, id);
    text += line;
  }
  return text;
}
