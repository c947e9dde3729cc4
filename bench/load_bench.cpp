// Loading a full SEL (65 533 entries) from the simulated server: every Get
// SEL Entry through the simulated KCS registers, then the decoding (text) or
// the hex lines. The text load also reports the time its reads took and the
// rest, the decoder's share; the decoding alone is measured on the same
// records read from memory.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_support.h"
#include "sel/decoder.h"
#include "sel/sel_load.h"

namespace {

using Clock = std::chrono::steady_clock;

// A source that times the reads of another.
class TimedSource final : public SelSource {
 public:
  explicit TimedSource(SelSource& inner) : inner_(inner) {}
  ErrorCode ReadInfo(SelInfo* info) override {
    const auto start = Clock::now();
    const ErrorCode r = inner_.ReadInfo(info);
    spent += Clock::now() - start;
    return r;
  }
  ErrorCode ReadEntry(uint16_t recordId, uint16_t* nextId, SelRecord* record) override {
    const auto start = Clock::now();
    const ErrorCode r = inner_.ReadEntry(recordId, nextId, record);
    spent += Clock::now() - start;
    return r;
  }
  Clock::duration spent{};

 private:
  SelSource& inner_;
};

// The records of a load, handed out again from memory.
class MemorySource final : public SelSource {
 public:
  MemorySource(const SelInfo& info, std::vector<SelRecord> records) : info_(info), records_(std::move(records)) {}
  ErrorCode ReadInfo(SelInfo* info) override {
    *info = info_;
    next_ = 0;
    return kOk;
  }
  ErrorCode ReadEntry(uint16_t, uint16_t* nextId, SelRecord* record) override {
    *record = records_[next_++];
    *nextId = next_ < records_.size() ? static_cast<uint16_t>(next_) : 0xFFFF;
    return kOk;
  }

 private:
  SelInfo info_;
  std::vector<SelRecord> records_;
  size_t next_ = 0;
};

bench::Server& FullServer() {
  static bench::Server server(bench::FullMachineText());
  return server;
}

// A text load into an empty table (the batch's), or over a full one (the
// viewer's reload, which first lets the old rows go).
void LoadText(benchmark::State& state, bool overFull) {
  bench::Server& s = FullServer();
  if (!s.Ready(state)) return;
  BmcSelSource bmcSource(s.bmc());
  TimedSource source(bmcSource);
  ErrorCode r = kOk;
  Clock::duration whole{};
  for (auto _ : state) {
    if (!overFull) {
      state.PauseTiming();
      s.app().log = SelLog{};
      state.ResumeTiming();
    }
    const auto start = Clock::now();
    const BmcOperation operation(s.bmc());
    Decoder decoder;
    r = LoadSelText(source, decoder, s.layout(), &s.app().log, LoadProgress());
    benchmark::DoNotOptimize(r);
    whole += Clock::now() - start;
  }
  // The demo's records with an unknown revision or type are skipped (3, 4, 5).
  const SkipCounts& skipped = s.app().log.skipped;
  if (r < 0 || s.app().log.rows.size() + skipped.unknownRevision + skipped.unknownType != bench::kFullSel)
    state.SkipWithError("the load did not read every entry");
  const double loads = static_cast<double>(state.iterations());
  state.counters["rows"] = static_cast<double>(s.app().log.rows.size());
  // The reads through the registers, and the rest: decoding and rows.
  state.counters["reads_ms"] = bench::Seconds(source.spent) / loads * 1e3;
  state.counters["decode_ms"] = bench::Seconds(whole - source.spent) / loads * 1e3;
}

void BM_LoadText65533(benchmark::State& state) { LoadText(state, false); }
BENCHMARK(BM_LoadText65533)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_ReloadText65533(benchmark::State& state) { LoadText(state, true); }
BENCHMARK(BM_ReloadText65533)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_LoadHex65533(benchmark::State& state) {
  bench::Server& s = FullServer();
  if (!s.Ready(state)) return;
  BmcSelSource source(s.bmc());
  ErrorCode r = kOk;
  for (auto _ : state) {
    const BmcOperation operation(s.bmc());
    r = LoadSelHex(source, s.layout(), &s.app().log, LoadProgress());
    benchmark::DoNotOptimize(r);
  }
  if (r != kOk || s.app().log.rows.size() != bench::kFullSel) state.SkipWithError("the load did not read every entry");
  state.counters["entries"] = static_cast<double>(s.app().log.rows.size());
}
BENCHMARK(BM_LoadHex65533)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// The decoder's share: the same 65 533 records decoded into rows, read from
// memory instead of the registers.
void BM_DecodeText65533(benchmark::State& state) {
  bench::Server& s = FullServer();
  if (!s.Ready(state)) return;
  BmcSelSource bmcSource(s.bmc());
  SelLog hex;
  if (LoadSelHex(bmcSource, s.layout(), &hex, LoadProgress()) != kOk) {
    state.SkipWithError("the SEL could not be read");
    return;
  }
  std::vector<SelRecord> records;
  for (const SelRow& row : hex.rows) {
    SelRecord record{};
    std::copy(row.record.begin(), row.record.end(), record.bytes);
    records.push_back(record);
  }
  MemorySource source(hex.info, std::move(records));
  SelLog log;
  for (auto _ : state) {
    Decoder decoder;
    benchmark::DoNotOptimize(LoadSelText(source, decoder, s.layout(), &log, LoadProgress()));
  }
  state.counters["rows"] = static_cast<double>(log.rows.size());
}
BENCHMARK(BM_DecodeText65533)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reads alone: Get SEL Info and the walk of Get SEL Entry.
void BM_ReadEntries65533(benchmark::State& state) {
  bench::Server& s = FullServer();
  if (!s.Ready(state)) return;
  BmcSelSource source(s.bmc());
  int64_t read = 0;
  for (auto _ : state) {
    const BmcOperation operation(s.bmc());
    SelInfo info{};
    benchmark::DoNotOptimize(source.ReadInfo(&info));
    uint16_t id = 0, next = 0;
    read = 0;
    for (int i = 0; i < info.entryCount; ++i) {
      SelRecord record{};
      if (source.ReadEntry(id, &next, &record) != kOk) break;
      ++read;
      if (next == 0xFFFF) break;
      id = next;
    }
  }
  state.counters["entries"] = static_cast<double>(read);
}
BENCHMARK(BM_ReadEntries65533)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
