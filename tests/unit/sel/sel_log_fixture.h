// A simulated server and the SEL loaded from it, for the load and file tests.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ipmi/bmc.h"
#include "ipmi/interface_select.h"
#include "sel/sel_file.h"
#include "sel/sel_load.h"
#include "sel/table_line.h"
#include "sim/sim.h"
#include "unit/sel/sel_test_strings.h"

namespace sel_test {

class SelLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallStrings(FixtureSource(overrides_));
    layout_.widths = {4, 19, 50, 146, 27};
    layout_.lineWidth = 150;
  }
  void TearDown() override {
    if (machine_) machine_->Uninstall();
    ProgramStringsFree();
  }

  void SetWidths(const int32_t widths[5]) {
    for (int c = 0; c < 5; ++c) layout_.widths[c] = widths[c];
  }

  // Installs a simulated server described by machine-file text.
  void Machine(const std::string& text) {
    if (machine_) machine_->Uninstall();
    std::string error;
    machine_ = SimMachineFromText(text, &error);
    ASSERT_TRUE(machine_) << error;
    machine_->Install();
    bmc_ = Bmc{};
    ASSERT_EQ(BmcSelectInterface(bmc_), TransportResult::Ok);
  }

  ErrorCode LoadText() {
    Decoder decoder;
    return LoadSelText(source_, decoder, layout_, &log_, LoadProgress());
  }
  ErrorCode LoadHex() { return LoadSelHex(source_, layout_, &log_, LoadProgress()); }
  ErrorCode Save(const std::string& path) { return SaveSelFile(log_, path.c_str(), LoadProgress()); }
  ErrorCode Read(const std::string& path) {
    return ReadSelFile(path.c_str(), layout_, &log_, LoadProgress());
  }

  // Table line i as the screen and the saved file lay it out.
  std::string Line(size_t i) const { return NarrowFromWide(RowLineText(log_, log_.rows[i]).c_str()); }
  size_t Rows() const { return log_.rows.size(); }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < Rows(); ++i) out.push_back(Line(i));
    return out;
  }

  std::map<int, std::string> overrides_;
  TableLayout layout_;
  Bmc bmc_;
  BmcSelSource source_{bmc_};
  SelLog log_;
  std::unique_ptr<SimMachine> machine_;
};

}  // namespace sel_test
