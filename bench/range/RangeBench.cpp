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

#include "bench/support/Samples.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "engine/store/desktop/SqliteKeyValueStore.h"
#include "range/HandChart.h"
#include "range/RangeJson.h"
#include "range/UserData.h"
#include "tests/support/TempDir.h"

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
  engine::MemoryKeyValueStore store;
  if (!UserData::SaveRangeData(store, 1, PaintedRange(), HandChart::FreshOutOfRange()))
    state.SkipWithError("save");
  for (auto _ : state) {
    auto range = UserData::LoadRangeData(store, 1);
    benchmark::DoNotOptimize(range);
  }
}
BENCHMARK(BM_LoadRangeDataFromMemoryStore)->Unit(benchmark::kMicrosecond);

void BM_LoadOutOfRangeDataFromMemoryStore(benchmark::State& state) {
  engine::MemoryKeyValueStore store;
  if (!UserData::SaveRangeData(store, 1, PaintedRange(), HandChart::FreshOutOfRange()))
    state.SkipWithError("save");
  for (auto _ : state) {
    auto flags = UserData::LoadOutOfRangeData(store, 1);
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
// store (WAL, synchronous=FULL). Every round paints one more row of the chart with the next mix,
// as a stroke would, so every save writes new pages (a save of identical values writes next to
// nothing). The median and the 99th percentile of single saves are reported as counters, since a
// mean hides the spikes that matter here.
//
// Argument 0: saves back to back, with no idle moment for the store's deferred work (its
// journal is folded in by the save that passes the journal limit). Argument 1: the editor's
// rhythm, a pause after every few strokes in which the app runs the store's deferred work; that
// work is timed apart (idle_ms), since no stroke waits for it.
void BM_SaveRangeDataSqlite(benchmark::State& state) {
  const bool idlePauses = state.range(0) == 1;
  const testsupport::TempDir temp("rb-range-bench-");
  auto store = engine::SqliteKeyValueStore::Open(temp.path());
  if (!store) {
    state.SkipWithError(store.error().c_str());
    return;
  }
  engine::SqliteKeyValueStore& file = **store;
  RangeParams range = PaintedRange();
  const OutOfRangeMap flags = HandChart::FreshOutOfRange();
  const float steps[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  std::vector<double> samples;
  std::vector<double> idle;
  int round = 0;
  for (auto _ : state) {
    // One stroke: a row of 13 hands takes the next mix.
    const float raise = steps[round % 5];
    const float call = steps[(round / 5) % 5] * (1.0f - raise);
    const auto& row = HandChart::handList()[static_cast<size_t>(round % HandChart::kRows)];
    for (const std::string& hand : row) {
      for (auto& [combo, mix] : *range.Find(hand)) {
        mix["Raise"] = raise;
        mix["Call"] = call;
        mix["Fold"] = 1.0f - raise - call;
      }
    }
    ++round;
    const auto start = std::chrono::steady_clock::now();
    const engine::Result<void> saved = UserData::SaveRangeData(file, 1, range, flags);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!saved) {
      state.SkipWithError(saved.error().c_str());
      return;
    }
    state.SetIterationTime(took.count());
    samples.push_back(took.count() * 1e6);
    if (idlePauses && round % 5 == 0) {
      const auto idleStart = std::chrono::steady_clock::now();
      if (!file.DoDeferredWork()) state.SkipWithError("the deferred work failed");
      idle.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - idleStart).count());
    }
  }
  state.counters["median_us"] = benchsupport::Percentile(samples, 0.5);
  state.counters["p99_us"] = benchsupport::Percentile(samples, 0.99);
  state.counters["max_us"] = benchsupport::Percentile(samples, 1.0);
  if (!idle.empty()) {
    state.counters["idle_median_ms"] = benchsupport::Percentile(idle, 0.5);
    state.counters["idle_max_ms"] = benchsupport::Percentile(idle, 1.0);
  }
}
BENCHMARK(BM_SaveRangeDataSqlite)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

}  // namespace
namespace {
// Copies alone, kept as a growing history keeps them; every 64 they are dropped at once, untimed.
// The allocator may then give that memory back to the system, and the next copies pay for
// fresh pages as well, as copies into memory the process does not hold yet do.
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
