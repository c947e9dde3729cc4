// Sorting a full SEL (65 535 rows) by each column, and the info window's
// lines for one row.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "sel/info_text.h"
#include "sel/sel_sort.h"

namespace {

constexpr int kRows = bench::kFullTable;

const SelLog& LoadOrder() {
  static const SelLog log = bench::SyntheticLog(kRows);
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
  row.cells[3] = bench::Wide(std::string(255, 'd'));
  for (auto _ : state) benchmark::DoNotOptimize(InfoWindowLines(log, row));
}
BENCHMARK(BM_InfoWindowLines);

}  // namespace
