// One pointer move across the whole chart of the real editor (the packaged templates, started
// the way the app starts), in one jump: the event system casts the path between the two
// positions and delivers an exit and an enter for every cell it passes (goal: 50 µs for the
// event system's part). Across a row the path passes 13 cells; from AA down to 32o, a diagonal
// over the whole chart that runs through no cell corner, 24.
//   BM_SwipeHover*: the mouse moves without a button: the cells' enter handlers run their
//     guards and paint nothing, so this is the event system's own cost.
//   BM_SwipeStroke*: the same during a stroke: every cell passed is painted as well (the bars of
//     all its combos), which is the whole cost of that move up to the next drawn frame.
//   BM_SweepAcrossARow: only the cast of that path against the editor's colliders (the spans of
//     the nearest collider along it), without delivering anything: the part of the move that
//     grows with the number of colliders rather than with the handlers of the cells passed.
// Between timed moves the engine runs four frames untimed, so the cells' three-frame guards
// have passed before the next move, as between two swipes of a hand.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <variant>

#include "bench/startup/InProcessApp.h"
#include "bench/support/OpenEditor.h"
#include "engine/input/Collider.h"
#include "engine/input/EventSystem.h"
#include "engine/input/PhysicsRaycaster.h"
#include "engine/input/PointerEvent.h"
#include "engine/script/ScriptTarget.h"
#include "range/HandChart.h"

namespace {

bool CellCentre(int row, int column, engine::Vec2& screen) {
  auto resolved =
      engine::ScriptTarget::Resolve("Table/Parent/" + HandChart::HandAt(row, column) + "/ClickTarget");
  if (!std::holds_alternative<engine::ScriptTarget::Resolved>(resolved)) return false;
  screen = std::get<engine::ScriptTarget::Resolved>(resolved).screen;
  return true;
}

void Swipe(benchmark::State& state, int fromRow, int fromColumn, int toRow, int toColumn, bool stroke) {
  const benchsupport::QuietLog quiet;
  const std::unique_ptr<InProcessApp> opened = benchsupport::OpenEditorOrSkip(state, 1280, 720);
  if (!opened) return;
  InProcessApp& app = *opened;
  engine::Vec2 a, b;
  engine::EventSystem* system = engine::EventSystem::current();
  if (!system || !CellCentre(fromRow, fromColumn, a) || !CellCentre(toRow, toColumn, b)) {
    state.SkipWithError("the editor's chart or event system is missing");
    return;
  }
  system->Process({0, engine::PointerEvent::Move, a});
  if (stroke) system->Process({0, engine::PointerEvent::Down, a});
  for (int frame = 0; frame < 4; ++frame) app.Frame();
  bool forth = true;
  // The move's own work: the path's cast and every enter and exit along it. The hand readout is
  // drawn once afterwards, in the frame's late phase, for the cell under the pointer at the end;
  // BM_HoverUntilFramePresented times the whole frame with it.
  for (auto _ : state) {
    system->Process({0, engine::PointerEvent::Move, forth ? b : a});
    state.PauseTiming();
    forth = !forth;
    for (int frame = 0; frame < 4; ++frame) app.Frame();
    state.ResumeTiming();
  }
  if (stroke) system->Process({0, engine::PointerEvent::Up, forth ? a : b});
}

void BM_SwipeHoverAcrossARow(benchmark::State& state) { Swipe(state, 6, 0, 6, 12, false); }
void BM_SwipeHoverDiagonal(benchmark::State& state) { Swipe(state, 0, 0, 12, 11, false); }
void BM_SwipeStrokeAcrossARow(benchmark::State& state) { Swipe(state, 6, 0, 6, 12, true); }
void BM_SwipeStrokeDiagonal(benchmark::State& state) { Swipe(state, 0, 0, 12, 11, true); }

void BM_SweepAcrossARow(benchmark::State& state) {
  const benchsupport::QuietLog quiet;
  const std::unique_ptr<InProcessApp> opened = benchsupport::OpenEditorOrSkip(state, 1280, 720);
  if (!opened) return;
  engine::Vec2 a, b;
  engine::PhysicsRaycaster* raycaster = engine::PhysicsRaycaster::Main();
  if (!raycaster || !CellCentre(6, 0, a) || !CellCentre(6, 12, b)) {
    state.SkipWithError("the editor's chart or its raycaster is missing");
    return;
  }
  const engine::Vec3 from = raycaster->ScreenToWorld(a), to = raycaster->ScreenToWorld(b);
  size_t spans = 0;
  for (auto _ : state) {
    auto result = engine::Collider::SweepNearest(from, to);
    spans = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["spans"] = static_cast<double>(spans);
}

}  // namespace

BENCHMARK(BM_SweepAcrossARow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SwipeHoverAcrossARow)->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(BM_SwipeHoverDiagonal)->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(BM_SwipeStrokeAcrossARow)->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(BM_SwipeStrokeDiagonal)->Unit(benchmark::kMicrosecond)->Iterations(400);
