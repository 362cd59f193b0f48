// The editor's hot paths, on the full 169-cell chart of the packaged templates: the press that starts a
// stroke (a snapshot of the whole range plus painting one cell), painting one cell entered during a drag, the
// release that saves the slot into the SQLite store, and loading a full slot. Saves are timed one by one and
// reported as median and 99th percentile, since a rare slow save is what shows as a hitch.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/startup/InProcessApp.h"
#include "bench/support/OpenEditor.h"
#include "bench/support/Samples.h"
#include "editor/CellController.h"
#include "editor/Layout_Title.h"
#include "editor/TouchController.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "range/HandChart.h"
#include "range/UserData.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using benchsupport::Percentile;

// The app put together in this process with the editor open on the packaged templates
// (headless), as the app opens it: on the in-memory store, or on a real SQLite file in a fresh
// temporary folder, removed afterwards. The benchmark is skipped, with the reason, when either
// cannot be had.
class Editor {
 public:
  Editor(benchmark::State& state, bool sqlite) {
    if (sqlite) {
      dir_ = std::make_unique<testsupport::TempDir>("rb-editor-bench-");
      if (dir_->path().empty()) {
        state.SkipWithError("cannot create a temporary folder");
        return;
      }
    }
    app_ = benchsupport::OpenEditorOrSkip(state, 1280, 720, false, dir_ ? dir_->path() : fs::path());
  }

  bool open() const { return app_ != nullptr; }
  CellController& Cell(const std::string& hand) {
    return *Layout_Title::cellTF().Find(hand)->get()->GetComponent<CellController>();
  }

  // Paints every combo with a mix that differs from hand to hand, so a save writes a range of
  // realistic variety and the history holds full snapshots.
  void PaintEverything() {
    const char* actions[] = {"Raise", "Call", "Fold"};
    int n = 0;
    for (const auto& [hand, node] : Layout_Title::cellTF()) {
      TouchController::SetParameter(actions[n % 3], 0.25f * static_cast<float>(n % 5));
      TouchController::isSwiping() = true;
      TouchController::MouseOver(*node->GetComponent<CellController>());
      ++n;
    }
    TouchController::isSwiping() = false;
    for (size_t i = 0; i < Layout_Title::kHistoryLimit; ++i) Layout_Title::SetUndo();
  }

 private:
  const benchsupport::QuietLog quiet_;
  // Declared before the app, so that the folder outlives the store that writes into it.
  std::unique_ptr<testsupport::TempDir> dir_;
  std::unique_ptr<InProcessApp> app_;
};

// A press: the snapshot of all 1,326 mixes and 169 flags (with the oldest of 100 snapshots
// dropped), then painting the pressed cell.
void BM_PressOnCell(benchmark::State& state) {
  Editor editor(state, false);
  if (!editor.open()) return;
  editor.PaintEverything();
  CellController& cell = editor.Cell("AKo");
  for (auto _ : state) {
    TouchController::OnPress(cell);
    benchmark::DoNotOptimize(Layout_Title::paramHistory().back());
  }
  TouchController::isSwiping() = false;
}
BENCHMARK(BM_PressOnCell)->Unit(benchmark::kMicrosecond);

// The same press while the history is still filling up (the first 99 strokes after the screen
// opens or a tab is pressed). As in the app, every press follows the release of the stroke
// before it: the release saves the slot and then makes the maps the next snapshot is written
// into, so the press itself allocates no range. Only the press is timed; the release, which now
// holds the copy into new maps in this phase, is reported as its median (release_median_us, the
// save going into the in-memory store).
void BM_PressOnCellGrowingHistory(benchmark::State& state) {
  Editor editor(state, false);
  if (!editor.open()) return;
  editor.PaintEverything();
  CellController& cell = editor.Cell("AKo");
  std::vector<double> releases;
  for (auto _ : state) {
    // Starting again from an empty history, as a tab press does.
    if (Layout_Title::paramHistory().size() >= Layout_Title::kHistoryLimit - 1) Layout_Title::ClearHistory();
    const auto start = std::chrono::steady_clock::now();
    TouchController::OnPress(cell);
    const auto pressed = std::chrono::steady_clock::now();
    TouchController::OnRelease();
    const auto released = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(pressed - start).count());
    releases.push_back(std::chrono::duration<double, std::micro>(released - pressed).count());
  }
  state.counters["release_median_us"] = Percentile(releases, 0.5);
}
BENCHMARK(BM_PressOnCellGrowingHistory)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One cell entered during a drag: 12 offsuit combos painted and their 36 bars redrawn.
void BM_PaintEnteredCell(benchmark::State& state) {
  Editor editor(state, false);
  if (!editor.open()) return;
  CellController& cell = editor.Cell("AKo");
  TouchController::isSwiping() = true;
  int n = 0;
  for (auto _ : state) {
    // Alternate the mix so every write really changes values.
    TouchController::param().Set("Raise", (n++ & 1) ? 1.0f : 0.0f);
    TouchController::MouseOver(cell);
  }
  TouchController::isSwiping() = false;
}
BENCHMARK(BM_PaintEnteredCell)->Unit(benchmark::kNanosecond);

// The release: the whole slot copied out of the cells, written as its two texts, and committed
// to the SQLite file in one transaction.
void BM_ReleaseSavesToSqlite(benchmark::State& state) {
  Editor editor(state, true);
  if (!editor.open()) return;
  editor.PaintEverything();
  CellController& cell = editor.Cell("K9o");
  std::vector<double> millis;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A different value each round, so every save writes changed pages.
    TouchController::param().Set("Call", (n++ & 1) ? 0.5f : 0.25f);
    TouchController::isSwiping() = true;
    TouchController::MouseOver(cell);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    TouchController::OnRelease();
    const auto end = std::chrono::steady_clock::now();
    millis.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  state.counters["median_ms"] = Percentile(millis, 0.5);
  state.counters["p99_ms"] = Percentile(millis, 0.99);
}
BENCHMARK(BM_ReleaseSavesToSqlite)->Unit(benchmark::kMillisecond)->Iterations(2000);

// Loading a full, painted slot from the SQLite store into the cells (read, parse, write into
// 1,326 mixes, redraw 169 cells).
void BM_LoadFullSlot(benchmark::State& state) {
  Editor editor(state, true);
  if (!editor.open()) return;
  editor.PaintEverything();
  Layout_Title::AutoSave();
  for (auto _ : state) Layout_Title::LoadData();
}
BENCHMARK(BM_LoadFullSlot)->Unit(benchmark::kMicrosecond);

// The part of loading that is the range store's: reading both entries and parsing them.
void BM_LoadFullSlotReadAndParseOnly(benchmark::State& state) {
  Editor editor(state, true);
  if (!editor.open()) return;
  editor.PaintEverything();
  Layout_Title::AutoSave();
  for (auto _ : state) {
    benchmark::DoNotOptimize(UserData::LoadRangeData(engine::Engine::Current().store(), 1));
    benchmark::DoNotOptimize(UserData::LoadOutOfRangeData(engine::Engine::Current().store(), 1));
  }
}
BENCHMARK(BM_LoadFullSlotReadAndParseOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
