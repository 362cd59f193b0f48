// Memory over long use: the app put together in this process, headless at 1280 × 720, the
// editor open, then 100,000 strokes (press on a cell, one move to another, release: each saved,
// each with its undo snapshot) and 100,000 pointer moves with no button held across the chart.
// Reports the resident memory after a warm-up and its growth after each part, and the heap in
// use (mallinfo2), which tells growth of the app's own data from the allocator's caching.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "bench/startup/InProcessApp.h"
#include "bench/support/OpenEditor.h"
#include "engine/input/PointerInput.h"
#include "engine/script/ScriptTarget.h"
#include "range/HandChart.h"

namespace {

double ResidentMiB() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}
double HeapMiB() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }

void BM_LongUseMemory(benchmark::State& state) {
  const benchsupport::QuietLog quiet;
  const std::unique_ptr<InProcessApp> opened = benchsupport::OpenEditorOrSkip(state, 1280, 720);
  if (!opened) return;
  InProcessApp& app = *opened;
  std::vector<engine::Vec2> cells;
  for (int row = 0; row < HandChart::kRows; ++row)
    for (int column = 0; column < HandChart::kRows; ++column) {
      auto resolved =
          engine::ScriptTarget::Resolve("Table/Parent/" + HandChart::HandAt(row, column) + "/ClickTarget");
      auto* point = std::get_if<engine::ScriptTarget::Resolved>(&resolved);
      if (!point) {
        state.SkipWithError("a cell cannot be found");
        return;
      }
      cells.push_back(point->screen);
    }
  const int strokes = int(state.range(0)), moves = int(state.range(1));
  auto send = [&](engine::PointerEvent::Kind kind, engine::Vec2 at) {
    engine::PointerInput::Enqueue({0, kind, at});
    app.Frame();
  };
  // A stroke from one cell to a cell seven places on, so no cell is pressed twice within its
  // guards' frames.
  auto stroke = [&](int i) {
    const engine::Vec2 from = cells[size_t(i * 7) % cells.size()],
                       to = cells[size_t(i * 7 + 1) % cells.size()];
    send(engine::PointerEvent::Move, from);
    send(engine::PointerEvent::Down, from);
    send(engine::PointerEvent::Move, to);
    send(engine::PointerEvent::Up, to);
  };
  for (auto _ : state) {
    for (int i = 0; i < 2000; ++i) stroke(i);  // warm-up: the history is full, caches are made
    const double rss0 = ResidentMiB(), heap0 = HeapMiB();
    for (int i = 0; i < strokes; ++i) stroke(i);
    const double rss1 = ResidentMiB(), heap1 = HeapMiB();
    for (int i = 0; i < moves; ++i) send(engine::PointerEvent::Move, cells[size_t(i * 5) % cells.size()]);
    const double rss2 = ResidentMiB(), heap2 = HeapMiB();
    state.counters["rss_after_warmup_MiB"] = rss0;
    state.counters["rss_growth_strokes_MiB"] = rss1 - rss0;
    state.counters["rss_growth_moves_MiB"] = rss2 - rss1;
    state.counters["heap_growth_strokes_MiB"] = heap1 - heap0;
    state.counters["heap_growth_moves_MiB"] = heap2 - heap1;
    state.counters["bytes_per_stroke"] = (heap1 - heap0) * 1024 * 1024 / std::max(1, strokes);
    state.counters["bytes_per_move"] = (heap2 - heap1) * 1024 * 1024 / std::max(1, moves);
  }
}
BENCHMARK(BM_LongUseMemory)->Args({100000, 100000})->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
