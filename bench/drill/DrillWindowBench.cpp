// The drill in a real window under a private X server (Xvfb, no window manager, no GPU): from a
// press on Next, put into SDL's queue as the X server would, to the return of the present that
// shows the next deal (goal: the deal presented in the frame that takes the press, within one
// frame of the feedback being dismissed). Reports the frames it took and the time of that frame;
// an editor frame of a painted cell in the same window is the baseline measured in the same run.
// The X server runs on the first free display number: $RB_XVFB_DISPLAY when it is free, else from
// :47, passing over numbers that another session's server holds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/startup/InProcessApp.h"
#include "bench/support/Display.h"
#include "bench/support/MixedSlot.h"
#include "bench/support/OpenEditor.h"
#include "bench/support/Samples.h"
#include "bench/support/WindowInput.h"
#include "editor/Layout_Drill.h"
#include "range/UserData.h"

namespace {

using benchsupport::Percentile;
using benchsupport::PushMouse;
using benchsupport::ScreenOf;

// The editor in a window with a slot whose every combo is mixed, and then the drill opened on it.
std::unique_ptr<InProcessApp> OpenDrill(benchmark::State& state) {
  if (!benchsupport::DisplayReadyOrSkip(state, "1920x1080", 47)) return nullptr;
  std::unique_ptr<InProcessApp> app = benchsupport::OpenEditorOrSkip(state, 1280, 720, true);
  if (!app) return nullptr;
  if (!UserData::SaveRangeData(app->engine().store(), 1, benchsupport::FullMixedSlot(),
                               HandChart::FreshOutOfRange())) {
    state.SkipWithError("the slot was not saved");
    return nullptr;
  }
  Layout_Drill::Open();
  for (int i = 0; i < 60 && !Layout_Drill::Current(); ++i) app->Frame();
  for (int i = 0; i < 30; ++i) app->Frame();
  if (!Layout_Drill::Current() || !Layout_Drill::Current()->deal()) {
    state.SkipWithError("the drill did not open with a deal");
    return nullptr;
  }
  return app;
}

void BM_DrillDealPresentedAfterNext(benchmark::State& state) {
  const benchsupport::QuietLog quiet;
  const std::unique_ptr<InProcessApp> opened = OpenDrill(state);
  if (!opened) return;
  InProcessApp& app = *opened;
  std::vector<double> millis;
  int most = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Layout_Drill* drill = Layout_Drill::Current();
    drill->Answer(drill->deal()->expected);
    for (int i = 0; i < 3; ++i) app.Frame();
    const std::optional<engine::Vec2> next = ScreenOf("Drill/Next");
    if (!next) return state.SkipWithError("no Next on screen");
    const int32_t before = drill->record().clock;
    const uint64_t drawn = app.render().framesDrawn();
    state.ResumeTiming();

    const auto start = std::chrono::steady_clock::now();
    PushMouse(SDL_MOUSEBUTTONDOWN, *next);
    int taken = 0;
    // The frames until one has drawn and presented the next deal.
    while (taken < 10) {
      app.Frame();
      ++taken;
      if (!drill->showingFeedback() && app.render().framesDrawn() > drawn) break;
    }
    millis.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());

    state.PauseTiming();
    most = std::max(most, taken);
    frames += taken;
    PushMouse(SDL_MOUSEBUTTONUP, *next);
    for (int i = 0; i < 3; ++i) app.Frame();
    if (drill->record().clock != before) return state.SkipWithError("the press answered instead of dealing");
    state.ResumeTiming();
  }
  state.counters["frames_mean"] = double(frames) / double(state.iterations());
  state.counters["frames_most"] = most;
  state.counters["median_ms"] = Percentile(millis, 0.5);
  state.counters["p99_ms"] = Percentile(millis, 0.99);
}
BENCHMARK(BM_DrillDealPresentedAfterNext)->Iterations(300)->Unit(benchmark::kMillisecond);

// The baseline: a whole frame of the drill screen drawn and presented, as after a resize.
void BM_BaselineDrillFullRedraw(benchmark::State& state) {
  const benchsupport::QuietLog quiet;
  const std::unique_ptr<InProcessApp> opened = OpenDrill(state);
  if (!opened) return;
  InProcessApp& app = *opened;
  std::vector<double> millis;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    app.render().MarkDirty();
    app.Frame();
    millis.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["median_ms"] = Percentile(millis, 0.5);
}
BENCHMARK(BM_BaselineDrillFullRedraw)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
