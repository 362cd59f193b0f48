// One pointer ray cast of the EventSystem against 1,500 enabled box colliders (goal: 20 µs).
// The colliders' world boxes are kept between casts; see BM_RaycastAll1500AfterAChange for a
// cast that has to build them again.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/input/BoxCollider.h"
#include "engine/input/EventSystem.h"

namespace {

// 150 rows of 10 cells under a scaled, moved root: the colliders sit three levels deep, as the
// chart's click targets do.
void BuildGrid(engine::Engine& engine, bool rotated) {
  engine::Node* root = engine.scene().CreateRoot("Layout");
  root->transform().SetLocalScale({0.5f, 0.5f, 1});
  root->transform().SetLocalPosition({-300, 200, 0});
  for (int row = 0; row < 150; ++row) {
    engine::Node* parent = root->AddChild("Row" + std::to_string(row));
    parent->transform().SetLocalPosition({0, -12.0f * row, 0});
    for (int column = 0; column < 10; ++column) {
      engine::Node* cell = parent->AddChild("Cell" + std::to_string(column));
      cell->transform().SetLocalPosition({12.0f * column, 0, 0});
      if (rotated) cell->transform().SetLocalRotation(engine::Quat::AxisAngle({0, 0, 1}, 10));
      cell->AddComponent<engine::BoxCollider>()->SetSize({10, 10, 1});
    }
  }
}

void RaycastAll(benchmark::State& state, bool rotated) {
  engine::Engine engine;
  engine::EventSystem* system = engine.scene().CreateRoot("EventSystem")->AddComponent<engine::EventSystem>();
  BuildGrid(engine, rotated);
  // A point over one cell (row 40, column 5): identity mapping, screen = world x, y.
  const engine::Vec2 at{-300 + 0.5f * 60, 200 - 0.5f * 480};
  size_t hits = 0;
  for (auto _ : state) {
    auto result = system->RaycastAll(at);
    hits = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["hits"] = static_cast<double>(hits);
}

void BM_RaycastAll1500(benchmark::State& state) { RaycastAll(state, false); }
void BM_RaycastAll1500Rotated(benchmark::State& state) { RaycastAll(state, true); }

// The same cast right after one cell changed its scale (a hover highlight, say): the kept
// world boxes are built again, so this is the cost of the first cast after any change.
void BM_RaycastAll1500AfterAChange(benchmark::State& state) {
  engine::Engine engine;
  engine::EventSystem* system = engine.scene().CreateRoot("EventSystem")->AddComponent<engine::EventSystem>();
  BuildGrid(engine, false);
  engine::Transform& cell = engine.scene().FindRoot("Layout")->Find("Row40/Cell5")->transform();
  const engine::Vec2 at{-300 + 0.5f * 60, 200 - 0.5f * 480};
  size_t hits = 0;
  float scale = 1;
  for (auto _ : state) {
    scale = scale == 1 ? 1.1f : 1;
    cell.SetLocalScale({scale, scale, 1});
    auto result = system->RaycastAll(at);
    hits = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["hits"] = static_cast<double>(hits);
}

}  // namespace

BENCHMARK(BM_RaycastAll1500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaycastAll1500Rotated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaycastAll1500AfterAChange)->Unit(benchmark::kMicrosecond);
