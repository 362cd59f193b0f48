// A stroke on the real editor (the packaged templates, opened the way the app opens them, drawn
// by the headless software renderer) while another program holds the store's write lock, as a
// backup tool or the sqlite3 shell can: the frame in which the finger lifts (the save is tried,
// found busy and kept pending, the notice appears, the frame is drawn) must still end within a
// frame's time. Argument 0 is the same stroke with the store free, for comparison. Every
// stroke paints the row with the next mix, so every save has new content to write.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/startup/InProcessApp.h"
#include "bench/support/Samples.h"
#include "editor/Layout_Title.h"
#include "editor/PendingSaves.h"
#include "editor/TouchController.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/Collider.h"
#include "engine/input/PointerInput.h"
#include "engine/render/Camera.h"
#include "range/HandChart.h"
#include "tests/support/TempDir.h"

namespace {

// A process that holds a write transaction on the file until it is told to go.
class ForeignWriter {
 public:
  explicit ForeignWriter(const std::string& file) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(release_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release_[1]);
      sqlite3* db = nullptr;
      sqlite3_open(file.c_str(), &db);
      const bool locked =
          sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO prefs VALUES('foreign', 'x')", nullptr,
                       nullptr, nullptr) == SQLITE_OK;
      const char status = locked ? 'y' : 'n';
      (void)!write(ready[1], &status, 1);
      char unused;
      (void)!read(release_[0], &unused, 1);
      sqlite3_close(db);
      _exit(0);
    }
    close(ready[1]);
    char status = 0;
    holding_ = read(ready[0], &status, 1) == 1 && status == 'y';
    close(ready[0]);
  }
  ~ForeignWriter() {
    if (pid_ <= 0) return;
    close(release_[1]);
    waitpid(pid_, nullptr, 0);
  }
  bool holding() const { return holding_; }

 private:
  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
  bool holding_ = false;
};

engine::Vec2 PixelOf(const std::string& hand) {
  engine::Node* target = Layout_Title::cellTF().Find(hand)->get()->Find("ClickTarget");
  return engine::Camera::Main()->WorldToScreen(target->GetComponent<engine::Collider>()->worldCenter());
}

void BM_StrokeEndWithStoreLocked(benchmark::State& state) {
  const bool locked = state.range(0) == 1;
  engine::Log::SetStderrEnabled(false);
  const testsupport::TempDir dir("rb-locked-bench-");
  auto app = std::make_unique<InProcessApp>(dir.path(), 1280, 720);
  if (!app->error().empty()) {
    state.SkipWithError(app->error().c_str());
    return;
  }
  for (int frame = 0; frame < 600 && !InProcessApp::EditorOpened(); ++frame) app->Frame();
  for (int frame = 0; frame < 60; ++frame) app->Frame();
  if (!InProcessApp::EditorOpened()) {
    state.SkipWithError("the editor did not open");
    return;
  }
  std::unique_ptr<ForeignWriter> writer;
  if (locked) {
    writer = std::make_unique<ForeignWriter>((dir.path() / "prefs.sqlite3").string());
    if (!writer->holding()) {
      state.SkipWithError("the other process could not take the write lock");
      return;
    }
  }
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
  engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_StrokeEndWithStoreLocked)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
