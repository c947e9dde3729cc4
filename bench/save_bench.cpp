// Saving the table of a full SEL (65 533 entries) to a file, in the text and
// the hex form, as /save and /save /hex write it; and the lines alone, laid
// out for an output that keeps nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "sel/decoder.h"
#include "sel/sel_file.h"
#include "sel/sel_load.h"

namespace {

bench::Server& FullServer() {
  static bench::Server server(bench::FullMachineText());
  return server;
}

// A directory of its own for the files, removed at the end.
struct ScratchDir {
  ScratchDir() {
    char pattern[] = "/tmp/kestrix-bench-XXXXXX";
    if (const char* made = mkdtemp(pattern)) path = made;
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

std::string ScratchFile(const char* name) {
  static ScratchDir dir;
  return dir.path + "/" + name;
}

// The full server's SEL in the text or hex form; false (the benchmark
// skipped) when it cannot be read.
bool LoadFull(benchmark::State& state, bool hex, SelLog* log) {
  bench::Server& s = FullServer();
  if (!s.Ready(state)) return false;
  BmcSelSource source(s.bmc());
  Decoder decoder;
  const ErrorCode loaded = hex ? LoadSelHex(source, s.layout(), log, LoadProgress())
                               : LoadSelText(source, decoder, s.layout(), log, LoadProgress());
  if (loaded < 0) state.SkipWithError("the SEL could not be read");
  return loaded >= 0;
}

void Save(benchmark::State& state, bool hex) {
  SelLog log;
  if (!LoadFull(state, hex, &log)) return;
  const std::string path = ScratchFile(hex ? "sel.hex" : "sel.txt");
  for (auto _ : state) {
    if (SaveSelFile(log, path.c_str(), LoadProgress()) != kOk) {
      state.SkipWithError("the file could not be written");
      break;
    }
  }
  std::error_code ignored;
  state.counters["lines"] = static_cast<double>(log.rows.size());
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path, ignored)) / 1e6;
  std::filesystem::remove(path, ignored);
}

// The same lines laid out and handed to an output that keeps nothing: the
// save without the file system (its writes, the sync and the rename).
void Lay(benchmark::State& state, bool hex) {
  SelLog log;
  if (!LoadFull(state, hex, &log)) return;
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    const ErrorCode r = WriteSelFile(log, [&](std::string_view piece) {
      bytes += piece.size();
      benchmark::DoNotOptimize(piece.data());
      return true;
    }, LoadProgress());
    benchmark::DoNotOptimize(r);
  }
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_LayText65533(benchmark::State& state) { Lay(state, false); }
BENCHMARK(BM_LayText65533)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LayHex65533(benchmark::State& state) { Lay(state, true); }
BENCHMARK(BM_LayHex65533)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveText65533(benchmark::State& state) { Save(state, false); }
BENCHMARK(BM_SaveText65533)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveHex65533(benchmark::State& state) { Save(state, true); }
BENCHMARK(BM_SaveHex65533)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
