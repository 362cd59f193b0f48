// A stroke on the real editor (the packaged templates, opened the way the app opens them, drawn
// by the headless software renderer) while another program holds the store's write lock, as a
// backup tool or the sqlite3 shell can: the frame in which the finger lifts (the save is tried,
// found busy and kept pending, the notice appears, the frame is drawn) must still end within a
// frame's time. Argument 0 is the same stroke with the store free, for comparison. Every
// stroke paints the row with the next mix, so every save has new content to write.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/startup/InProcessApp.h"
#include "bench/support/OpenEditor.h"
#include "bench/support/Samples.h"
#include "editor/Layout_Title.h"
#include "editor/PendingSaves.h"
#include "editor/TouchController.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/Collider.h"
#include "engine/input/PointerInput.h"
#include "engine/render/Camera.h"
#include "engine/store/desktop/SqliteKeyValueStore.h"
#include "range/HandChart.h"
#include "tests/support/StoreFaults.h"
#include "tests/support/TempDir.h"

namespace {

engine::Vec2 PixelOf(const std::string& hand) {
  engine::Node* target = Layout_Title::cellTF().Find(hand)->get()->Find("ClickTarget");
  return engine::Camera::Main()->WorldToScreen(target->GetComponent<engine::Collider>()->worldCenter());
}

void BM_StrokeEndWithStoreLocked(benchmark::State& state) {
  const bool locked = state.range(0) == 1;
  const benchsupport::QuietLog quiet;
  const testsupport::TempDir dir("rb-locked-bench-");
  // The other program has the store open before the app starts: once the app holds the file,
  // no other program can take its write lock (the app keeps the WAL index to itself).
  std::unique_ptr<testsupport::ForeignWriter> writer;
  if (locked) {
    if (auto made = engine::SqliteKeyValueStore::Open(dir.path()); !made) {
      state.SkipWithError(made.error().c_str());
      return;
    }
    writer = std::make_unique<testsupport::ForeignWriter>(dir.path() / "prefs.sqlite3");
    if (!writer->holding()) {
      state.SkipWithError("the other process could not take the write lock");
      return;
    }
  }
  std::unique_ptr<InProcessApp> app = benchsupport::OpenEditorOrSkip(state, 1280, 720, false, dir.path());
  if (!app) return;
  const float steps[] = {0.25f, 0.5f, 0.75f, 1.0f, 0.0f};
  std::vector<double> releaseMillis;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TouchController::SetParameter("Raise", steps[round % 5]);
    std::vector<engine::Vec2> row;
    for (int column = 0; column < HandChart::kRows; ++column)
      row.push_back(PixelOf(HandChart::HandAt(round % HandChart::kRows, column)));
    ++round;
    engine::PointerInput::Enqueue({0, engine::PointerEvent::Down, row.front()});
    app->Frame();
    for (size_t k = 1; k < row.size(); ++k) {
      engine::PointerInput::Enqueue({0, engine::PointerEvent::Move, row[k]});
      app->Frame();
    }
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    engine::PointerInput::Enqueue({0, engine::PointerEvent::Up, row.back()});
    app->Frame();
    releaseMillis.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    // The click guards' frames pass before the next stroke.
    for (int frame = 0; frame < 4; ++frame) app->Frame();
    state.ResumeTiming();
  }
  if (locked && PendingSaves::empty()) state.SkipWithError("a save passed while the store was locked");
  state.counters["release_median_ms"] = benchsupport::Percentile(releaseMillis, 0.5);
  state.counters["release_p99_ms"] = benchsupport::Percentile(releaseMillis, 0.99);
  state.counters["release_max_ms"] = benchsupport::Percentile(releaseMillis, 1.0);
  writer.reset();
  app.reset();
}
BENCHMARK(BM_StrokeEndWithStoreLocked)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
