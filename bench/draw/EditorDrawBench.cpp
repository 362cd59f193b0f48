// The cost of drawing the real editor (the packaged templates, opened the way the app opens
// them, the fade-in over) on the headless software renderer:
//  - a full redraw, as after an expose or a resize, at 1280 × 720 and other sizes;
//  - a frame step in which nothing changed: what every idle frame would cost if the loop ran.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/OpenEditor.h"

namespace {

void BM_EditorFullRedraw(benchmark::State& state) {
  const benchsupport::QuietLog quiet;
  const std::unique_ptr<InProcessApp> app =
      benchsupport::OpenEditorOrSkip(state, int(state.range(0)), int(state.range(1)));
  if (!app) return;
  for (auto _ : state) {
    app->render().MarkDirty();
    benchmark::DoNotOptimize(app->render().DrawFrame());
  }
  state.counters["quads"] = double(app->render().lastCommands().size());
}
BENCHMARK(BM_EditorFullRedraw)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Args({800, 600})
    ->Unit(benchmark::kMillisecond);

// A whole frame step (events, routines, drawing) of the open editor with nothing changing.
void BM_EditorUnchangedFrame(benchmark::State& state) {
  const benchsupport::QuietLog quiet;
  const std::unique_ptr<InProcessApp> app = benchsupport::OpenEditorOrSkip(state, 1280, 720);
  if (!app) return;
  const uint64_t drawnBefore = app->render().framesDrawn();
  for (auto _ : state) app->Frame();
  // 0 when no unchanged frame was drawn.
  state.counters["drawn"] = double(app->render().framesDrawn() - drawnBefore);
}
BENCHMARK(BM_EditorUnchangedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
