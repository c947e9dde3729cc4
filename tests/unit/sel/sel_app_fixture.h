// An application state around a simulated server, for the load and file tests.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app_state.h"
#include "base/mem.h"
#include "ipmi/bmc.h"
#include "ipmi/interface_select.h"
#include "sim/sim.h"
#include "unit/sel/sel_test_strings.h"

namespace sel_test {

// Tests derive from this to get an AppState that is ready for use. Its pointers lead to the other
// members, so it must not outlive the fixture.
class SelAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The overrides are read here, so a test that changes them later has to install the strings
    // again.
    InstallStrings(FixtureSource(overrides_));
    const int32_t widths[5] = {4, 19, 50, 146, 27};
    SetWidths(widths);
    config_.lineWidth = 150;
    app_.config = &config_;
    app_.selInfo = &info_;
    app_.response = &response_;
    app_.tableWindow = &window_;
    app_.options = &options_;
    app_.bmc = &bmc_;
    app_.textMode = 1;
    options_.batch = 1;
  }
  // Frees what a load may have left in the window and the application state. The machine is absent
  // if a test never installed one.
  void TearDown() override {
    LinesFree(&window_);
    DescriptionStoreFree(&app_);
    MemFree(app_.columnHeader);
    if (machine_) machine_->Uninstall();
    ProgramStringsFree();
  }

  void SetWidths(const int32_t widths[5]) {
    // The sum must agree with the five widths, 246 for those in SetUp, so it is rebuilt whenever
    // they change.
    config_.columnWidthSum = 0;
    for (int c = 0; c < 5; ++c) {
      config_.columnWidth[c] = widths[c];
      config_.columnWidthSum += widths[c];
    }
  }

  // Installs a simulated server described by machine-file text.
  void Machine(const std::string& text) {
    if (machine_) machine_->Uninstall();
    std::string error;
    machine_ = SimMachineFromText(text, &error);
    ASSERT_TRUE(machine_) << error;
    machine_->Install();
    // Starts from a fresh Bmc so that nothing selected for the previous machine is carried over.
    bmc_ = Bmc{};
    ASSERT_EQ(BmcSelectInterface(bmc_), TransportResult::Ok);
  }

  std::string Line(uint32_t i) const { return Narrow(window_.lines[i]); }

  std::map<int, std::string> overrides_;
  AppConfig config_{};
  SelInfo info_{};
  IpmiResponse response_{};
  Window window_{};
  CommandLineOptions options_{};
  Bmc bmc_;
  AppState app_{};
  std::unique_ptr<SimMachine> machine_;
};

}  // namespace sel_test
