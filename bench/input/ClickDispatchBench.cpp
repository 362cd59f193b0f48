// One accepted event on a pointer component with one callback: the guards, the copy of the
// handler map and the guard routines started (goal: 2 µs).

#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/input/BoxCollider.h"
#include "engine/input/EventSystem.h"
#include "engine/input/PointerInput.h"
#include "l4/interaction/L4_ClickEvent.h"
#include "l4/interaction/L4_OnPointerPress.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Frames run between events (untimed) until the locks are gone, so that every event is
// accepted: four for the high-speed lock, 62 when the chain lock is on as well.
int FramesBetween(bool chained) { return chained ? 4 : 62; }

// MainAction alone. Argument 1: chained clicks (one guard routine); 0: chain lock on (two).
void BM_AcceptedMainAction(benchmark::State& state) {
  const bool chained = state.range(0) != 0;
  engine::Engine engine;
  engine::Node* button = engine.scene().CreateRoot("button");
  int calls = 0;
  L4_ClickEvent::SetOnPressEvent(
      button, [&calls] { ++calls; }, chained);
  auto* press = button->GetComponent<L4_OnPointerPress>();
  engine::PointerEventData data;
  for (int i = 0; i < 2; ++i) engine.Step(kFrame);
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    press->MainAction(data);
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    for (int i = 0; i < FramesBetween(chained); ++i) engine.Step(kFrame);
  }
  if (calls != static_cast<int>(state.iterations())) state.SkipWithError("an event was dropped");
}

// The whole way of a press: the queued event, the ray cast against 169 cells, the EventSystem's
// hover and press dispatch, the pointer component and its callback.
void BM_AcceptedPressThroughTheQueue(benchmark::State& state) {
  engine::Engine engine;
  engine.scene().CreateRoot("EventSystem")->AddComponent<engine::EventSystem>();
  int calls = 0;
  for (int i = 0; i < 169; ++i) {
    engine::Node* cell = engine.scene().CreateRoot("cell");
    cell->transform().SetLocalPosition({12.0f * (i % 13), 12.0f * (i / 13), 0});
    cell->AddComponent<engine::BoxCollider>()->SetSize({10, 10, 1});
    L4_ClickEvent::SetOnPressEvent(
        cell, [&calls] { ++calls; }, true);
  }
  for (int i = 0; i < 2; ++i) engine.Step(kFrame);
  for (auto _ : state) {
    engine::PointerInput::Enqueue({1, engine::PointerEvent::Down, {60, 60}});
    auto start = std::chrono::steady_clock::now();
    engine::PointerInput::ProcessQueued();
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    engine::PointerInput::Enqueue({1, engine::PointerEvent::Up, {60, 60}});
    for (int i = 0; i < 4; ++i) engine.Step(kFrame);
  }
  if (calls != static_cast<int>(state.iterations())) state.SkipWithError("an event was dropped");
}

}  // namespace

BENCHMARK(BM_AcceptedMainAction)->Arg(1)->Arg(0)->UseManualTime();
BENCHMARK(BM_AcceptedPressThroughTheQueue)->UseManualTime();
