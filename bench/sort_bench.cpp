// Sorting a full SEL (65 535 rows) by each column, and the info window's
// lines for one row.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

#include "sel/info_text.h"
#include "sel/sel_sort.h"

namespace {

constexpr int kRows = 65535;

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// A log as a long-running server fills it: time stamps rising with runs of
// equal ones and a clock reset in the middle, a few dozen sensors, a few
// hundred descriptions, a handful of generators.
SelLog FullLog() {
  std::mt19937 random(65535);
  SelLog log;
  log.layout.widths = {4, 19, 50, 146, 27};
  log.layout.lineWidth = 150;
  log.rows.reserve(kRows);
  int64_t seconds = 0;
  for (int i = 0; i < kRows; ++i) {
    if (i == kRows / 2) seconds = 0;
    seconds += random() % 4 == 0 ? 0 : random() % 600;
    char time[32];
    std::snprintf(time, sizeof time, "%02d/%02d/%04d %02d:%02d:%02d", static_cast<int>(seconds / 2592000 % 12 + 1),
                  static_cast<int>(seconds / 86400 % 30 + 1), 2020 + static_cast<int>(seconds / 31104000),
                  static_cast<int>(seconds / 3600 % 24), static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60));
    char number[16];
    std::snprintf(number, sizeof number, "%4d", i + 1);
    const unsigned sensor = random() % 40;
    const unsigned event = random() % 300;
    SelRow row;
    row.recordId = static_cast<uint16_t>(i);
    row.number = i + 1;
    row.cells = {Wide(number), Wide(time), Wide("Sensor type " + std::to_string(sensor % 12) + " #" + std::to_string(sensor)),
                 Wide("Event " + std::to_string(event) + ": " + std::string(40 + event % 150, 'x')),
                 Wide("BMC LUN " + std::to_string(random() % 6))};
    log.rows.push_back(std::move(row));
  }
  return log;
}

const SelLog& LoadOrder() {
  static const SelLog log = FullLog();
  return log;
}

// Sorts a copy of the log in load order (or first by `before`) by the column.
void SortBy(benchmark::State& state, SortColumn column, int before) {
  SelLog start = LoadOrder();
  if (before >= 0) SortSelRows(&start, static_cast<SortColumn>(before));
  SelLog log;
  for (auto _ : state) {
    state.PauseTiming();
    log = start;
    state.ResumeTiming();
    benchmark::DoNotOptimize(SortSelRows(&log, column));
    benchmark::ClobberMemory();
  }
  state.counters["rows"] = kRows;
}

void BM_SortSelRows(benchmark::State& state) {
  SortBy(state, static_cast<SortColumn>(state.range(0)), -1);
}
BENCHMARK(BM_SortSelRows)
    ->ArgName("column")
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond);

// Back to the load order from another column's order.
void BM_SortByNumberAfter(benchmark::State& state) {
  SortBy(state, SortColumn::Number, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_SortByNumberAfter)
    ->ArgName("column")
    ->DenseRange(1, 4)
    ->Unit(benchmark::kMillisecond);

void BM_InfoWindowLines(benchmark::State& state) {
  const SelLog& log = LoadOrder();
  SelRow row = log.rows[kRows - 1];
  row.cells[3] = Wide(std::string(255, 'd'));
  for (auto _ : state) benchmark::DoNotOptimize(InfoWindowLines(log, row));
}
BENCHMARK(BM_InfoWindowLines);

}  // namespace
