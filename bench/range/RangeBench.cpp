// Costs of the range store on a whole range (169 hands, 1,326 mixes): serialising, loading
// from the in-memory store, deep-copying, and a save into the real SQLite store.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "range/HandChart.h"
#include "range/RangeJson.h"
#include "range/UserData.h"

namespace {

// A range painted with every step value, so numbers of every written length occur.
RangeParams PaintedRange() {
  RangeParams range = HandChart::FreshRange();
  int n = 0;
  for (auto& hand : range) {
    for (auto& combo : hand.second) {
      const float raise = static_cast<float>(n % 5) * 0.25f;
      combo.second["Raise"] = raise;
      combo.second["Call"] = (1.0f - raise) * 0.5f;
      combo.second["Fold"] = 1.0f - raise - (1.0f - raise) * 0.5f;
      ++n;
    }
  }
  return range;
}

void BM_WriteRange(benchmark::State& state) {
  const RangeParams range = PaintedRange();
  for (auto _ : state) {
    std::string text = RangeJson::WriteRange(range);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_WriteRange)->Unit(benchmark::kMicrosecond);

// Serialising alone: the text goes into one string whose capacity is kept, so the figure holds
// no allocation.
void BM_WriteRangeIntoKeptString(benchmark::State& state) {
  const RangeParams range = PaintedRange();
  std::string text;
  for (auto _ : state) {
    RangeJson::WriteRange(range, text);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_WriteRangeIntoKeptString)->Unit(benchmark::kMicrosecond);

void BM_ParseRange(benchmark::State& state) {
  const std::string text = RangeJson::WriteRange(PaintedRange());
  for (auto _ : state) {
    auto range = RangeJson::ParseRange(text);
    benchmark::DoNotOptimize(range);
  }
}
BENCHMARK(BM_ParseRange)->Unit(benchmark::kMicrosecond);

void BM_LoadRangeDataFromMemoryStore(benchmark::State& state) {
  engine::Engine engine;
  UserData::SaveRangeData(1, PaintedRange(), HandChart::FreshOutOfRange());
  for (auto _ : state) {
    auto range = UserData::LoadRangeData(1);
    benchmark::DoNotOptimize(range);
  }
}
BENCHMARK(BM_LoadRangeDataFromMemoryStore)->Unit(benchmark::kMicrosecond);

void BM_LoadOutOfRangeDataFromMemoryStore(benchmark::State& state) {
  engine::Engine engine;
  UserData::SaveRangeData(1, PaintedRange(), HandChart::FreshOutOfRange());
  for (auto _ : state) {
    auto flags = UserData::LoadOutOfRangeData(1);
    benchmark::DoNotOptimize(flags);
  }
}
BENCHMARK(BM_LoadOutOfRangeDataFromMemoryStore)->Unit(benchmark::kMicrosecond);

void BM_CopyRange(benchmark::State& state) {
  const RangeParams range = PaintedRange();
  const OutOfRangeMap flags = HandChart::FreshOutOfRange();
  for (auto _ : state) {
    RangeParams copy = range;
    OutOfRangeMap flagsCopy = flags;
    benchmark::DoNotOptimize(copy);
    benchmark::DoNotOptimize(flagsCopy);
  }
}
BENCHMARK(BM_CopyRange)->Unit(benchmark::kMicrosecond);

// One save as the editor makes it after a stroke: both texts in one transaction of the real
// store (WAL, synchronous=FULL). The median and the 99th percentile of single saves are
// reported as counters, since a mean hides the spikes that matter here.
void BM_SaveRangeDataSqlite(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("rb_bench_range_" + std::to_string(std::random_device()()));
  engine::Engine engine;
  std::string error;
  auto store = engine::SqliteKeyValueStore::Open(dir, &error);
  if (!store) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine.SetStore(std::move(store));
  const RangeParams ranges[2] = {PaintedRange(), HandChart::FreshRange()};
  const OutOfRangeMap flags = HandChart::FreshOutOfRange();
  std::vector<double> samples;
  int i = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    UserData::SaveRangeData(1 + i % 4, ranges[i % 2], flags);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    samples.push_back(took.count() * 1e6);
    ++i;
  }
  std::sort(samples.begin(), samples.end());
  if (!samples.empty()) {
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
  }
  engine.SetStore(nullptr);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}
BENCHMARK(BM_SaveRangeDataSqlite)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
namespace {
void BM_CopyRangeOnly(benchmark::State& state) {
  const RangeParams range = PaintedRange();
  std::vector<RangeParams> copies;
  copies.reserve(64);
  for (auto _ : state) {
    copies.push_back(range);
    if (copies.size() == 64) {
      state.PauseTiming();
      copies.clear();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_CopyRangeOnly)->Unit(benchmark::kMicrosecond);
}  // namespace
