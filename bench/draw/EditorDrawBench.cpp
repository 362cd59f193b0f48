// The cost of drawing the real editor (the packaged templates, opened the way the app opens
// them, the fade-in over) on the headless software renderer:
//  - a full redraw, as after an expose or a resize, at 1280 × 720 and other sizes;
//  - a frame step in which nothing changed: what every idle frame would cost if the loop ran.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/startup/InProcessApp.h"
#include "engine/core/Log.h"

namespace {

// The editor on screen at width × height, with its opening fade finished.
std::unique_ptr<InProcessApp> OpenEditor(benchmark::State& state, int width, int height) {
  engine::Log::SetStderrEnabled(false);
  auto app = InProcessApp::OpenEditor(width, height);
  if (!app) {
    state.SkipWithError(app.error().c_str());
    return nullptr;
  }
  return std::move(*app);
}

void BM_EditorFullRedraw(benchmark::State& state) {
  auto app = OpenEditor(state, int(state.range(0)), int(state.range(1)));
  if (!app) return;
  for (auto _ : state) {
    app->render().MarkDirty();
    benchmark::DoNotOptimize(app->render().DrawFrame());
  }
  state.counters["quads"] = double(app->render().lastCommands().size());
  engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_EditorFullRedraw)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Args({800, 600})
    ->Unit(benchmark::kMillisecond);

// A whole frame step (events, routines, drawing) of the open editor with nothing changing.
void BM_EditorUnchangedFrame(benchmark::State& state) {
  auto app = OpenEditor(state, 1280, 720);
  if (!app) return;
  const uint64_t drawnBefore = app->render().framesDrawn();
  for (auto _ : state) app->Frame();
  // 0 when no unchanged frame was drawn.
  state.counters["drawn"] = double(app->render().framesDrawn() - drawnBefore);
  engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_EditorUnchangedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
