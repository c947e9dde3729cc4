// Decoding and loading speed on the demo server's log.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "app/app_state.h"
#include "app/startup.h"
#include "app/table_view.h"
#include "ipmi/bmc.h"
#include "ipmi/interface_select.h"
#include "sel/event_text.h"
#include "sel/sel_load.h"
#include "sim/sim.h"

namespace {

std::string DemoMachineText() {
  std::ifstream in(KESTRIX_BENCH_SOURCE_DIR "/resources/machines/demo.machine");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The whole text load: Get SEL Info, every Get SEL Entry over the simulated
// KCS registers, decoding of every record.
void BM_LoadSelTextDemo(benchmark::State& state) {
  std::string error;
  auto machine = SimMachineFromText(DemoMachineText(), &error, "demo.machine");
  if (!machine) {
    state.SkipWithError(error.c_str());
    return;
  }
  machine->Install();
  AppState app;
  if (AppStartup(&app) != kOk) {
    state.SkipWithError("start-up failed (run from the build directory)");
    AppRelease(&app);
    return;
  }
  app.options.batch = 1;
  Bmc bmc;
  BmcSelectInterface(bmc);
  app.bmc = &bmc;
  BmcSelSource source(bmc);
  const TableLayout layout = ConfiguredLayout(app.config);
  for (auto _ : state) {
    Decoder decoder;
    benchmark::DoNotOptimize(LoadSelText(source, decoder, layout, &app.log, LoadProgress()));
  }
  state.counters["entries"] = static_cast<double>(app.log.rows.size());
  AppRelease(&app);
}
BENCHMARK(BM_LoadSelTextDemo)->Unit(benchmark::kMillisecond);

}  // namespace
