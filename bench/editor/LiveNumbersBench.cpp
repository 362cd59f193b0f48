// The live numbers of the real editor (the packaged templates, opened the way the app opens
// them, on the headless SDL backend with the software renderer) after a stroke changed the slot:
//  - BM_LiveNumbersAfterStroke: the recount of all 1,326 combos, the three texts set and the
//    hand readout (showing the painted hand) redrawn in the scene, timed on its own after every
//    stroke; the goal is at most 20 us;
//  - BM_StrokeUntilFramePresented: the whole way a user sees it, from the press through the
//    painted cell, the live numbers and the release with its save, up to the next frame drawn
//    and presented;
//  - BM_SwipeUntilFramePresented: a fast drag whose one move enters a whole row of the chart,
//    from the press through the thirteen painted cells and the release with its save, up to the
//    next frame drawn and presented;
//  - BM_HoverUntilFramePresented: the mouse over another hand, up to the frame presented.
// Every stroke paints a mix different from the one before, so every recount sees new values.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/OpenEditor.h"
#include "editor/CellController.h"
#include "editor/HandReadout.h"
#include "editor/Layout_Title.h"
#include "editor/TitlePaths.h"
#include "editor/TouchController.h"
#include "engine/core/Node.h"
#include "engine/render/TextMesh.h"

namespace {

CellController& Cell(const std::string& hand) {
  return *Layout_Title::cellTF().Find(hand)->get()->GetComponent<CellController>();
}

const std::string& RaiseLine() {
  engine::Node* node = Layout_Title::self()->node().Find(TitlePaths::StatsText("Raise"));
  return node->GetComponent<engine::TextMesh>()->text();
}

void Stroke(CellController& cell, int n) {
  TouchController::SetParameter("Raise", 0.25f * float(n % 5));
  TouchController::OnPress(cell);
  TouchController::OnRelease();
}

void BM_LiveNumbersAfterStroke(benchmark::State& state) {
  const benchsupport::QuietLog quiet;
  const std::unique_ptr<InProcessApp> app = benchsupport::OpenEditorOrSkip(state, 1280, 720);
  if (!app) return;
  CellController& cell = Cell("AKo");
  HandReadout::Show(cell);
  int n = 0;
  for (auto _ : state) {
    Stroke(cell, ++n);
    const auto start = std::chrono::steady_clock::now();
    Layout_Title::CellsChanged();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  benchmark::DoNotOptimize(RaiseLine());
}
BENCHMARK(BM_LiveNumbersAfterStroke)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_StrokeUntilFramePresented(benchmark::State& state) {
  const benchsupport::QuietLog quiet;
  const std::unique_ptr<InProcessApp> app = benchsupport::OpenEditorOrSkip(state, 1280, 720);
  if (!app) return;
  CellController& cell = Cell("AKo");
  HandReadout::Show(cell);
  int n = 0;
  const uint64_t drawnBefore = app->render().framesDrawn();
  for (auto _ : state) {
    Stroke(cell, ++n);
    app->Frame();
  }
  state.counters["drawn"] = double(app->render().framesDrawn() - drawnBefore) / double(state.iterations());
}
BENCHMARK(BM_StrokeUntilFramePresented)->Unit(benchmark::kMicrosecond);

void BM_SwipeUntilFramePresented(benchmark::State& state) {
  const benchsupport::QuietLog quiet;
  const std::unique_ptr<InProcessApp> app = benchsupport::OpenEditorOrSkip(state, 1280, 720);
  if (!app) return;
  CellController& first = Cell("AA");
  std::vector<CellController*> row;
  for (const char* hand :
       {"AKs", "AQs", "AJs", "ATs", "A9s", "A8s", "A7s", "A6s", "A5s", "A4s", "A3s", "A2s"})
    row.push_back(&Cell(hand));
  int n = 0;
  for (auto _ : state) {
    TouchController::SetParameter("Raise", 0.25f * float(++n % 5));
    TouchController::OnPress(first);
    for (CellController* cell : row) TouchController::MouseOver(*cell);
    TouchController::OnRelease();
    app->Frame();
  }
}
BENCHMARK(BM_SwipeUntilFramePresented)->Unit(benchmark::kMicrosecond);

// The mouse moving from one hand to the next: the readout card takes the new hand (its texts
// rasterised anew, the card moved across the chart when the hand is in the other half) up to
// the next frame drawn and presented.
void BM_HoverUntilFramePresented(benchmark::State& state) {
  const benchsupport::QuietLog quiet;
  const std::unique_ptr<InProcessApp> app = benchsupport::OpenEditorOrSkip(state, 1280, 720);
  if (!app) return;
  CellController* hands[] = {&Cell("AKo"), &Cell("T9s"), &Cell("72o"), &Cell("QQ")};
  int n = 0;
  for (auto _ : state) {
    HandReadout::Show(*hands[n++ % 4]);
    app->Frame();
  }
}
BENCHMARK(BM_HoverUntilFramePresented)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
