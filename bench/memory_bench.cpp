// Peak heap of a full SEL (65 533 entries) in the text form: the load alone,
// the viewer's reload (the load while the previous log is still there, then
// the table shown from the new one: the window asks the log for its lines and
// keeps no copy of them), and /save (the load, then the
// file written). Every allocation of the process goes through the counting
// malloc below; the figures are the highest number of bytes of
// the process's heap in use at once (before_MB: the simulated server, the
// strings and the rest before the load).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/main_screen.h"
#include "bench_support.h"
#include "sel/decoder.h"
#include "sel/sel_file.h"
#include "sel/sel_load.h"

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {

size_t g_inUse = 0;
size_t g_peak = 0;

void* Counted(void* p) {
  if (p) {
    g_inUse += malloc_usable_size(p);
    if (g_inUse > g_peak) g_peak = g_inUse;
  }
  return p;
}

void Uncount(void* p) {
  if (p) g_inUse -= malloc_usable_size(p);
}

}  // namespace

extern "C" {
void* malloc(size_t size) { return Counted(__libc_malloc(size)); }
void* calloc(size_t n, size_t size) { return Counted(__libc_calloc(n, size)); }
void free(void* p) {
  Uncount(p);
  __libc_free(p);
}
void* realloc(void* p, size_t size) {
  const size_t before = p ? malloc_usable_size(p) : 0;
  void* q = __libc_realloc(p, size);
  if (q || size == 0) {
    g_inUse -= before;
    Counted(q);
  }
  return q;
}
void* memalign(size_t alignment, size_t size) { return Counted(__libc_memalign(alignment, size)); }
void* aligned_alloc(size_t alignment, size_t size) { return Counted(__libc_memalign(alignment, size)); }
int posix_memalign(void** out, size_t alignment, size_t size) {
  void* p = Counted(__libc_memalign(alignment, size));
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}

namespace {

constexpr double kMB = 1024.0 * 1024.0;

// The most bytes in use at once while `work` runs.
template <class Work>
double PeakMB(Work work) {
  g_peak = g_inUse;
  work();
  return static_cast<double>(g_peak) / kMB;
}

bench::Server& FullServer() {
  static bench::Server server(bench::FullMachineText());
  return server;
}

void BM_PeakTextLoad65533(benchmark::State& state) {
  bench::Server& s = FullServer();
  if (!s.Ready(state)) return;
  BmcSelSource source(s.bmc());
  double base = 0, load = 0, reload = 0, save = 0, kept = 0;
  const std::string file = std::filesystem::temp_directory_path() / ("kestrix-bench-" + std::to_string(getpid()));
  for (auto _ : state) {
    AppState& app = s.app();
    app.log = SelLog{};
    WindowClearLines(app.tableWindow.get());
    const size_t before = g_inUse;
    base = static_cast<double>(before) / kMB;
    load = PeakMB([&] {
      Decoder decoder;
      LoadSelText(source, decoder, s.layout(), &app.log, LoadProgress());
    });
    kept = static_cast<double>(g_inUse - before) / kMB;
    ShowInTable(app.log, app.tableWindow.get());  // the table of the previous load
    reload = PeakMB([&] {
      Decoder decoder;
      LoadSelText(source, decoder, s.layout(), &app.log, LoadProgress());
      WindowClearLines(app.tableWindow.get());
      ShowInTable(app.log, app.tableWindow.get());
    });
    WindowClearLines(app.tableWindow.get());
    app.log = SelLog{};
    save = PeakMB([&] {
      Decoder decoder;
      LoadSelText(source, decoder, s.layout(), &app.log, LoadProgress());
      SaveSelFile(app.log, file.c_str(), LoadProgress());
    });
    std::filesystem::remove(file);
  }
  const SkipCounts& skipped = s.app().log.skipped;
  if (s.app().log.rows.size() + skipped.unknownRevision + skipped.unknownType != bench::kFullSel)
    state.SkipWithError("the load did not read every entry");
  state.counters["rows"] = static_cast<double>(s.app().log.rows.size());
  state.counters["before_MB"] = base;
  state.counters["load_peak_MB"] = load;
  state.counters["log_kept_MB"] = kept;
  state.counters["reload_peak_MB"] = reload;
  state.counters["save_peak_MB"] = save;
}
BENCHMARK(BM_PeakTextLoad65533)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
