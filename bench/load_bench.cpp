// Loading a full SEL (65 533 entries) from the simulated server: every Get
// SEL Entry through the simulated KCS registers, then the decoding (text) or
// the hex lines. The text load also reports the time its reads took and the
// rest, the decoder's share; the decoding alone is measured on the same
// records read from memory.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_support.h"
#include "ipmi/sdr_commands.h"
#include "sel/decoder.h"
#include "sel/sdr_cache.h"
#include "sel/sdr_load.h"
#include "sel/sel_load.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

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
// memory instead of the registers; "Named" with the demo's SDR, so that the
// sensors' names and converted readings are looked up and shown too.
void DecodeText65533(benchmark::State& state, bool named) {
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
  SensorDirectory sensors;
  if (named) {
    std::string error;
    MachineSpec spec;
    MachineParse(bench::DemoMachineText(), "demo", &spec, &error);
    std::vector<SdrBytes> sdr(spec.sdrRecords.begin(), spec.sdrRecords.end());
    sensors.Build(sdr);
  }
  SelLog log;
  for (auto _ : state) {
    Decoder decoder;
    if (named) decoder.SetSensors(sensors);
    benchmark::DoNotOptimize(LoadSelText(source, decoder, s.layout(), &log, LoadProgress()));
  }
  size_t withName = 0;
  for (const SelRow& row : log.rows) withName += row.sensorName.empty() ? 0 : 1;
  if (named && withName == 0) state.SkipWithError("no row has a sensor name");
  state.counters["rows"] = static_cast<double>(log.rows.size());
  state.counters["named_rows"] = static_cast<double>(withName);
}
void BM_DecodeText65533(benchmark::State& state) { DecodeText65533(state, false); }
BENCHMARK(BM_DecodeText65533)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_DecodeText65533Named(benchmark::State& state) { DecodeText65533(state, true); }
BENCHMARK(BM_DecodeText65533Named)->Unit(benchmark::kMillisecond)->UseRealTime();

// An SDR of 300 records: the demo's 34 repeated with ids and sensor numbers
// of their own (most of them full records, too long for one KCS answer, so
// read in pieces), and 20 SEL records.
std::string Sdr300MachineText() {
  MachineSpec spec;
  std::string error;
  MachineParse(bench::DemoMachineText(), "demo", &spec, &error);
  std::string text = "interface kcs\n";
  char line[32];
  for (int id = 1; id <= 20; ++id) {
    std::snprintf(line, sizeof line, "sel %02X 00 02", id);
    text += std::string(line) + " 00 CA 9A 3B 20 00 04 01 30 01 59 5C 55\n";
  }
  for (int i = 0; i < 300 && !spec.sdrRecords.empty(); ++i) {
    std::vector<uint8_t> r = spec.sdrRecords[static_cast<size_t>(i) % spec.sdrRecords.size()];
    r[0] = static_cast<uint8_t>(i + 1);
    r[1] = static_cast<uint8_t>((i + 1) >> 8);
    r[7] = static_cast<uint8_t>(i);
    text += "sdr";
    for (uint8_t b : r) {
      std::snprintf(line, sizeof line, " %02X", b);
      text += line;
    }
    text += "\n";
  }
  return text;
}

bench::Server& Sdr300Server() {
  static bench::Server server(Sdr300MachineText());
  return server;
}

// Reading the 300 records through the simulated KCS registers, against the
// bare register traffic of the same requests: each Get SDR (and reserve)
// frame the read sent, sent again as it was (with the reservation just taken)
// and nothing made of the answer.
// `ratio` is the read's time over the bare traffic's.
void BM_SdrRead300(benchmark::State& state) {
  bench::Server& s = Sdr300Server();
  if (!s.Ready(state)) return;
  std::vector<IpmiRequest> requests;
  {
    std::vector<SdrBytes> records;
    SdrFailure failure;
    SdrReadState read;
    if (!SdrReadAll(s.bmc(), &records, &failure, &read) || records.size() != 300) {
      state.SkipWithError("the SDR could not be read");
      return;
    }
    // The read's frames: its reservation and its Get SDR requests, the last
    // ones the simulated BMC logged.
    const auto& frames = s.machine().bmc().Requests();
    const size_t sent = read.requests + 1;
    if (frames.size() < sent) {
      state.SkipWithError("the request log holds fewer frames than the read sent");
      return;
    }
    for (size_t i = frames.size() - sent; i < frames.size(); ++i) {
      IpmiRequest r{};
      r.rsAddr = kBmcAddress;
      r.netFn = frames[i][0] >> 2;
      r.cmd = frames[i][1];
      r.dataLength = static_cast<uint32_t>(frames[i].size() - 2);
      std::copy(frames[i].begin() + 2, frames[i].end(), r.data);
      requests.push_back(r);
    }
  }
  Clock::duration read{}, bare{};
  for (auto _ : state) {
    const BmcOperation operation(s.bmc());
    auto start = Clock::now();
    std::vector<SdrBytes> records;
    SdrFailure failure;
    benchmark::DoNotOptimize(SdrReadAll(s.bmc(), &records, &failure));
    read += Clock::now() - start;
    start = Clock::now();
    uint8_t reservation[2] = {0, 0};
    for (IpmiRequest& r : requests) {
      IpmiResponse response{};
      if (r.cmd == kCmdGetSdr) std::copy(reservation, reservation + 2, r.data);  // the one just taken
      benchmark::DoNotOptimize(s.bmc().SystemInterfaceTransact(r, response));
      if (r.cmd == kCmdReserveSdrRepository) std::copy(response.data, response.data + 2, reservation);
    }
    bare += Clock::now() - start;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["requests"] = static_cast<double>(requests.size());
  state.counters["read_ms"] = bench::Seconds(read) / n * 1e3;
  state.counters["bare_ms"] = bench::Seconds(bare) / n * 1e3;
  state.counters["ratio"] = bench::Seconds(read) / bench::Seconds(bare);
}
BENCHMARK(BM_SdrRead300)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

// What a cached SDR adds to a load: the repository information, the BMC's
// identity and the cache file read, checked and made into the sensors (300
// records), over the simulated KCS.
void BM_SdrCachedStart300(benchmark::State& state) {
  bench::Server& s = Sdr300Server();
  if (!s.Ready(state)) return;
  const std::string dir = std::filesystem::temp_directory_path() / ("kestrix-bench-" + std::to_string(::getpid()));
  SdrOptions options;
  options.cacheDirectory = dir + "/kestrix";
  SensorLoad load;
  ReadBmcSensors(s.bmc(), options, &load);  // fills the cache
  for (auto _ : state) {
    ReadBmcSensors(s.bmc(), options, &load);
    benchmark::DoNotOptimize(load.sensors.Size());
  }
  if (!load.fromCache) state.SkipWithError("the SDR did not come from the cache");
  state.counters["sensors"] = static_cast<double>(load.sensors.Size());
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SdrCachedStart300)->Unit(benchmark::kMillisecond)->UseRealTime();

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
