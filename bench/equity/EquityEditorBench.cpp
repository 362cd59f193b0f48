// Equity on the real editor (the packaged templates, opened as the app opens them, on the SQLite
// store of a data folder, headless SDL with the software renderer), slot 1 painted against an
// opening range in slot 2, after the table is in:
//  - BM_EquityAfterStroke: a stroke changed a cell; the equity control's refresh on its own (the
//    hero's 1,326 weights read from the cells, the figure, every hand's figure for the readout);
//  - BM_EquityMapAfterStroke: the same with the map on (169 cells coloured and numbered);
//  - BM_StrokeUntilFramePresented: press, paint, the live numbers and the equity, release and
//    save, up to the next frame drawn and presented; with the map off and on;
//  - BM_VillainChanged: the villain's slot switched, read from the store and summed anew.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "bench/support/OpenEditor.h"
#include "editor/CellController.h"
#include "editor/EquityPanel.h"
#include "editor/Layout_Title.h"
#include "editor/TouchController.h"
#include "engine/store/desktop/SqliteKeyValueStore.h"
#include "range/HandChart.h"
#include "range/RangeText.h"
#include "range/UserData.h"
#include "tests/support/TempDir.h"

namespace {

CellController& Cell(const std::string& hand) {
  return *Layout_Title::cellTF().Find(hand)->get()->GetComponent<CellController>();
}

void Stroke(CellController& cell, int n) {
  TouchController::SetParameter("Raise", 0.25f * float(n % 5));
  TouchController::OnPress(cell);
  TouchController::OnRelease();
}

// The editor on a data folder whose slots 1 and 2 hold ranges, with the table in.
std::unique_ptr<InProcessApp> OpenWithRanges(benchmark::State& state, const testsupport::TempDir& dir) {
  {
    auto store = engine::SqliteKeyValueStore::Open(dir.path());
    const auto hero = RangeText::BuildRange("22+,A2s+,K9s+,QTs+,JTs,ATo+,KJo+", "");
    const auto villain = RangeText::BuildRange("TT+,AQs+,AKo,A5s:0.5,KQs:0.5", "99,AJs,KQo:0.5");
    if (!store || !hero || !villain ||
        !UserData::SaveRangeData(**store, 1, *hero, HandChart::FreshOutOfRange()) ||
        !UserData::SaveRangeData(**store, 2, *villain, HandChart::FreshOutOfRange())) {
      state.SkipWithError("cannot store the slots");
      return nullptr;
    }
  }
  auto app = benchsupport::OpenEditorOrSkip(state, 1280, 720, false, dir.path());
  if (!app) return nullptr;
  for (int i = 0; i < 5000 && !EquityPanel::ready(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    app->Frame();
  }
  if (!EquityPanel::ready()) {
    state.SkipWithError("the equity table did not load");
    return nullptr;
  }
  return app;
}

void BM_EquityAfterStroke(benchmark::State& state, bool map) {
  const benchsupport::QuietLog quiet;
  testsupport::TempDir dir("rb_bench_equity_editor_");
  const std::unique_ptr<InProcessApp> app = OpenWithRanges(state, dir);
  if (!app) return;
  if (map) EquityPanel::ToggleMap();
  const char* hands[] = {"AKo", "T9s", "55", "K7o"};
  int n = 0;
  for (auto _ : state) {
    Stroke(Cell(hands[n % 4]), n);
    ++n;
    const auto start = std::chrono::steady_clock::now();
    EquityPanel::Refresh();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  state.counters["equity"] = EquityPanel::HeroEquity().value_or(-1);
}
BENCHMARK_CAPTURE(BM_EquityAfterStroke, MapOff, false)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EquityAfterStroke, MapOn, true)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_StrokeUntilFramePresented(benchmark::State& state, bool map) {
  const benchsupport::QuietLog quiet;
  testsupport::TempDir dir("rb_bench_equity_frame_");
  const std::unique_ptr<InProcessApp> app = OpenWithRanges(state, dir);
  if (!app) return;
  if (map) EquityPanel::ToggleMap();
  app->Frame();
  const char* hands[] = {"AKo", "T9s", "55", "K7o"};
  int n = 0;
  for (auto _ : state) {
    Stroke(Cell(hands[n % 4]), n);
    ++n;
    app->Frame();
  }
}
BENCHMARK_CAPTURE(BM_StrokeUntilFramePresented, MapOff, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StrokeUntilFramePresented, MapOn, true)->Unit(benchmark::kMicrosecond);

void BM_VillainChanged(benchmark::State& state) {
  const benchsupport::QuietLog quiet;
  testsupport::TempDir dir("rb_bench_equity_villain_");
  const std::unique_ptr<InProcessApp> app = OpenWithRanges(state, dir);
  if (!app) return;
  for (auto _ : state) EquityPanel::CycleVillain();
}
BENCHMARK(BM_VillainChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
