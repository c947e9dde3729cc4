// What the benchmarks share: the demo server, a full simulated server
// (65 533 entries, the most a SEL can hold with ids 0000h and FFFFh kept
// back), the program's strings and configuration, and a 65 535-line table.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/startup.h"
#include "app/table_view.h"
#include "ipmi/bmc.h"
#include "ipmi/interface_select.h"
#include "sel/sel_load.h"
#include "sim/sim.h"

namespace bench {

inline constexpr int kFullSel = static_cast<int>(kMachineRecordMax);  // 65 533
inline constexpr int kFullTable = 65535;

inline std::string SourceFile(const char* relative) {
  std::ifstream in(std::string(KESTRIX_BENCH_SOURCE_DIR) + "/" + relative);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string DemoMachineText() { return SourceFile("resources/machines/demo.machine"); }

// The demo server with its records repeated in order, numbered 1..entries:
// the same mix of sensors, memory and processor events (with their SMBIOS
// names), POST codes and OEM records, only more of it.
inline std::string FullMachineText(int entries = kFullSel) {
  std::istringstream demo(DemoMachineText());
  std::string head;
  std::vector<std::string> records;  // record bytes 2-15 as written
  for (std::string line; std::getline(demo, line);) {
    if (line.rfind("sel ", 0) != 0) {
      head += line + "\n";
      continue;
    }
    const size_t comment = line.find('#');
    std::istringstream bytes(line.substr(4, comment == std::string::npos ? std::string::npos : comment - 4));
    std::string byte, rest;
    for (int i = 0; bytes >> byte; ++i)
      if (i >= 2) rest += " " + byte;
    records.push_back(rest);
  }
  std::string text = head;
  text.reserve(head.size() + static_cast<size_t>(entries) * 56);
  char id[16];
  for (int i = 0; i < entries && !records.empty(); ++i) {
    std::snprintf(id, sizeof id, "sel %02X %02X", (i + 1) & 0xFF, (i + 1) >> 8);
    text += id + records[static_cast<size_t>(i) % records.size()] + "\n";
  }
  return text;
}

// A simulated server installed behind the seams with a Bmc selected on it,
// and the program's state after start-up (strings, sel.ini, layout).
class Server {
 public:
  explicit Server(const std::string& machineText) {
    machine_ = SimMachineFromText(machineText, &error_, "bench.machine");
    if (!machine_) return;
    machine_->Install();
    if (AppStartup(&app_) != kOk) {
      error_ = "start-up failed (the string file must lie beside the benchmark)";
      return;
    }
    app_.options.batch = 1;
    BmcSelectInterface(bmc_);
    app_.bmc = &bmc_;
    layout_ = ConfiguredLayout(app_.config);
    ok_ = true;
  }
  ~Server() {
    AppRelease(&app_);
    if (machine_) machine_->Uninstall();
  }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // False (and the benchmark skipped with the reason) when it did not start.
  bool Ready(benchmark::State& state) {
    if (!ok_) state.SkipWithError(error_.c_str());
    return ok_;
  }
  AppState& app() { return app_; }
  Bmc& bmc() { return bmc_; }
  SimMachine& machine() { return *machine_; }
  const TableLayout& layout() const { return layout_; }

 private:
  std::unique_ptr<SimMachine> machine_;
  AppState app_;
  Bmc bmc_;
  TableLayout layout_;
  std::string error_;
  bool ok_ = false;
};

inline std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// A text table as a long-running server fills it: time stamps rising with
// runs of equal ones and a clock reset in the middle, a few dozen sensors, a
// few hundred descriptions, a handful of generators.
inline SelLog SyntheticLog(int rows = kFullTable) {
  std::mt19937 random(65535);
  SelLog log;
  log.layout.widths = {4, 19, 50, 146, 27};
  log.layout.lineWidth = 150;
  log.rows.reserve(static_cast<size_t>(rows));
  int64_t seconds = 0;
  for (int i = 0; i < rows; ++i) {
    if (i == rows / 2) seconds = 0;
    seconds += random() % 4 == 0 ? 0 : random() % 600;
    char time[32];
    std::snprintf(time, sizeof time, "%02d/%02d/%04d %02d:%02d:%02d", static_cast<int>(seconds / 2592000 % 12 + 1),
                  static_cast<int>(seconds / 86400 % 30 + 1), 2020 + static_cast<int>(seconds / 31104000),
                  static_cast<int>(seconds / 3600 % 24), static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60));
    char number[16];
    std::snprintf(number, sizeof number, "%4d", i + 1);
    const auto sensor = static_cast<unsigned>(random() % 40);
    const auto event = static_cast<unsigned>(random() % 300);
    SelRow row;
    row.recordId = static_cast<uint16_t>(i);
    row.number = i + 1;
    row.cells = {Wide(number), Wide(time),
                 Wide("Sensor type " + std::to_string(sensor % 12) + " #" + std::to_string(sensor)),
                 Wide("Event " + std::to_string(event) + ": " + std::string(40 + event % 150, 'x')),
                 Wide("BMC LUN " + std::to_string(random() % 6))};
    log.rows.push_back(std::move(row));
  }
  return log;
}

inline double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace bench
