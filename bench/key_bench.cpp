// A key press in the table window of a 65 535-line table, on the in-memory
// console, through the viewer's own key handler: the window moves and is
// redrawn, and the info window is filled from the new row and drawn. Each
// iteration is one key press (and the F9 that hands the keys back, which
// costs nothing). Also the info window's fill on its own.
#include <benchmark/benchmark.h>

#include "app/info_window.h"
#include "app/main_screen.h"
#include "app/main_window.h"
#include "bench_support.h"
#include "platform/console.h"
#include "platform/test/memory_console.h"
#include "platform/test/scripted_keys.h"
#include "sel/info_text.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace {

// The main screen as the viewer shows it after a load, with the keys in
// the table window.
class Viewer {
 public:
  Viewer(int32_t columns, int32_t rows) : console_(columns, rows) {
    SetTextConsole(&console_);
    SetKeys(&keys_);
    if (ScreenBufferCreate() != kStatusOk || AppStartup(&app_) != kOk) {
      error_ = "start-up failed (the string file must lie beside the benchmark)";
      return;
    }
    app_.textMode = 1;
    app_.infoWindowVisible = 1;
    app_.log = bench::SyntheticLog();
    app_.log.layout = ConfiguredLayout(app_.config);
    if (CreateMainWindows(&app_) != kOk || RebuildTableWindow(&app_) != kOk) {
      error_ = "the windows could not be made";
      return;
    }
    DrawTitleBar(app_.menuBar.get(), app_.tableWindow.get());
    WindowShow(app_.infoWindow.get());
    WindowShow(app_.tableWindow.get());
    FollowRow(&app_, false);
    Screen()->activeWindow = app_.tableWindow.get();
    WindowDrawFrame(app_.tableWindow.get(), true);
    ok_ = true;
  }
  ~Viewer() {
    AppRelease(&app_);
    ScreenBufferDestroy();
    SetKeys(nullptr);
    SetTextConsole(nullptr);
  }
  bool Ready(benchmark::State& state) {
    if (!ok_) state.SkipWithError(error_.c_str());
    return ok_;
  }

  // One key in the table window's handler.
  void Press(KeyCode key) {
    keys_.Push(key);
    keys_.Push(Key::Function(9));
    benchmark::DoNotOptimize(TableKeyHandler(app_, app_.tableWindow.get()));
  }
  Window* table() { return app_.tableWindow.get(); }
  AppState& app() { return app_; }
  MemoryConsole& console() { return console_; }

 private:
  MemoryConsole console_;
  ScriptedKeys keys_;
  AppState app_;
  std::string error_;
  bool ok_ = false;
};

// Puts the highlight on the table's first line (top) or its last visible
// row (bottom), the view at `topLine`.
void Place(Viewer& v, uint32_t topLine, bool bottom) {
  Window* t = v.table();
  const int32_t page = static_cast<int32_t>(t->header ? t->rows - 2 : t->rows);
  WindowShow(t);  // from the top
  t->topLine = topLine;
  t->selectedRow = bottom ? page - 1 : 0;
  ScrollThumbTo(t->vScroll.get(), topLine, t->lineCount);
  WindowDrawLines(t);
}

// Down on the last visible row: the whole table scrolls by one line.
void KeyScrolls(benchmark::State& state, KeyCode key, int32_t columns, int32_t rows) {
  Viewer v(columns, rows);
  if (!v.Ready(state)) return;
  const uint32_t lines = v.table()->lineCount;
  Place(v, lines / 2, key == Key::kDown);
  for (auto _ : state) {
    const uint32_t top = v.table()->topLine;
    if (top + 2 * v.table()->rows >= lines || top < v.table()->rows) {
      state.PauseTiming();
      Place(v, lines / 2, key == Key::kDown);
      state.ResumeTiming();
    }
    v.Press(key);
  }
  state.counters["lines"] = lines;
  state.counters["cells_written_per_key"] =
      benchmark::Counter(static_cast<double>(v.console().Writes()), benchmark::Counter::kAvgIterations);
}

void BM_KeyDownScrolls80x25(benchmark::State& state) { KeyScrolls(state, Key::kDown, 80, 25); }
BENCHMARK(BM_KeyDownScrolls80x25)->Unit(benchmark::kMicrosecond);

void BM_KeyPageDown80x25(benchmark::State& state) { KeyScrolls(state, Key::kPageDown, 80, 25); }
BENCHMARK(BM_KeyPageDown80x25)->Unit(benchmark::kMicrosecond);

void BM_KeyPageUp80x25(benchmark::State& state) { KeyScrolls(state, Key::kPageUp, 80, 25); }
BENCHMARK(BM_KeyPageUp80x25)->Unit(benchmark::kMicrosecond);

// A large terminal at high resolution.
void BM_KeyDownScrolls200x60(benchmark::State& state) { KeyScrolls(state, Key::kDown, 200, 60); }
BENCHMARK(BM_KeyDownScrolls200x60)->Unit(benchmark::kMicrosecond);

// Right scrolls every line of the table sideways by one column.
void BM_KeyRight80x25(benchmark::State& state) {
  Viewer v(80, 25);
  if (!v.Ready(state)) return;
  Place(v, v.table()->lineCount / 2, false);
  for (auto _ : state) {
    if (v.table()->hOffset + 80 >= v.table()->maxLineLength) {
      state.PauseTiming();
      v.table()->hOffset = 0;
      state.ResumeTiming();
    }
    v.Press(Key::kRight);
  }
}
BENCHMARK(BM_KeyRight80x25)->Unit(benchmark::kMicrosecond);

// The info window's fill from one row (lines made, copied in, drawn).
void BM_InfoWindowFill(benchmark::State& state) {
  Viewer v(80, 25);
  if (!v.Ready(state)) return;
  AppState& app = v.app();
  size_t i = 0;
  for (auto _ : state) {
    const SelRow& row = app.log.rows[i++ % app.log.rows.size()];
    benchmark::DoNotOptimize(FillInfoWindow(app.infoWindow.get(), app.log, row));
    WindowShow(app.infoWindow.get());
  }
}
BENCHMARK(BM_InfoWindowFill)->Unit(benchmark::kMicrosecond);

}  // namespace
