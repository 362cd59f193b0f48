// The cost of one frame step that resumes many routines, each waiting one frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"

namespace {

class Host : public engine::ComponentT<Host> {};

engine::Routine EveryFrame(int* ticks) {
  for (;;) {
    ++*ticks;
    co_await engine::NextFrame{};
  }
}

void BM_StepResumingRoutines(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  int ticks = 0;
  engine::Engine engine;
  // Spread the routines over a hundred components, as a screen full of cells would.
  std::vector<Host*> hosts;
  for (int i = 0; i < 100; ++i) hosts.push_back(engine.scene().CreateRoot("n")->AddComponent<Host>());
  for (int i = 0; i < count; ++i) hosts[i % hosts.size()]->StartRoutine(EveryFrame(&ticks));
  engine.Step(1.0 / 60);
  for (auto _ : state) engine.Step(1.0 / 60);
  state.counters["routines"] = count;
  benchmark::DoNotOptimize(ticks);
}
BENCHMARK(BM_StepResumingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_StepIdle(benchmark::State& state) {
  engine::Engine engine;
  for (int i = 0; i < 1000; ++i) engine.scene().CreateRoot("n")->AddComponent<Host>();
  for (auto _ : state) engine.Step(1.0 / 60);
}
BENCHMARK(BM_StepIdle)->Unit(benchmark::kMicrosecond);

}  // namespace
