// The drill's model at work on changing data:
//  - choosing the next hand: a slot whose every combo is mixed, a record whose boxes and due
//    times move with every answer, the next hand chosen after each (goal: 50 us or less); a copy
//    of the slot's 169 hands in the same run is the baseline the figure is set against;
//  - an answer saved: the slot's drill record written to the SQLite file in a data folder, one
//    write in its own transaction (WAL, synchronous=FULL), as the drill does after every answer
//    (goal: a median of 1 ms or less); a slot's save in the same store is the baseline.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/support/MixedSlot.h"
#include "bench/support/Samples.h"
#include "drill/DrillDeck.h"
#include "drill/DrillRandom.h"
#include "drill/DrillStore.h"
#include "engine/store/desktop/SqliteKeyValueStore.h"
#include "range/UserData.h"
#include "tests/support/TempDir.h"

namespace {

using benchsupport::Percentile;

void BM_DrillChooseNextHand(benchmark::State& state) {
  const RangeParams range = benchsupport::FullMixedSlot();
  DrillDeck deck;
  deck.Build(range, nullptr);
  DrillRecord record;
  deck.Reconcile(record);
  DrillRandom random(1);
  DrillRandom player(2);
  std::optional<int32_t> last;
  std::vector<double> micros;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::optional<DrillDeck::Deal> deal = deck.DealNext(record, last, random);
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    benchmark::DoNotOptimize(deal);
    state.PauseTiming();
    record.Answer(deal->hand, player.Below(3) != 0);
    last = deal->hand;
    state.ResumeTiming();
  }
  state.counters["median_us"] = Percentile(micros, 0.5);
  state.counters["p99_us"] = Percentile(micros, 0.99);
}
BENCHMARK(BM_DrillChooseNextHand)->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_BaselineCopyOfTheSlot(benchmark::State& state) {
  const RangeParams range = benchsupport::FullMixedSlot();
  std::vector<double> micros;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    RangeParams copy = range;
    benchmark::DoNotOptimize(copy);
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["median_us"] = Percentile(micros, 0.5);
}
BENCHMARK(BM_BaselineCopyOfTheSlot)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// The store in a fresh data folder, with a slot and a record in it already.
struct Folder {
  testsupport::TempDir dir;
  std::unique_ptr<engine::KeyValueStore> store;
  Folder() {
    auto opened = engine::SqliteKeyValueStore::Open(dir.path());
    if (opened) store = std::move(*opened);
  }
};

void BM_DrillAnswerSaved(benchmark::State& state) {
  Folder folder;
  if (!folder.store) return state.SkipWithError("the store did not open");
  const RangeParams range = benchsupport::FullMixedSlot();
  DrillDeck deck;
  deck.Build(range, nullptr);
  DrillRecord record;
  deck.Reconcile(record);
  DrillRandom random(3);
  std::vector<double> millis;
  for (auto _ : state) {
    // Every save writes a record that differs from the last: one more answer in it.
    record.Answer(static_cast<int32_t>(random.Below(HandChart::kHandCount)), random.Below(2) != 0);
    const auto start = std::chrono::steady_clock::now();
    const engine::Result<void> saved = DrillStore::Save(*folder.store, 1, record);
    millis.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (!saved) return state.SkipWithError(saved.error().c_str());
  }
  state.counters["median_ms"] = Percentile(millis, 0.5);
  state.counters["p99_ms"] = Percentile(millis, 0.99);
}
BENCHMARK(BM_DrillAnswerSaved)->Iterations(2000)->Unit(benchmark::kMillisecond);

void BM_BaselineSlotSaved(benchmark::State& state) {
  Folder folder;
  if (!folder.store) return state.SkipWithError("the store did not open");
  RangeParams range = benchsupport::FullMixedSlot();
  const OutOfRangeMap flags = HandChart::FreshOutOfRange();
  std::vector<double> millis;
  int n = 0;
  for (auto _ : state) {
    range.Find("AA")->Find(0)->Set("Raise", static_cast<float>(++n % 100) / 400.0f);
    const auto start = std::chrono::steady_clock::now();
    const engine::Result<void> saved = UserData::SaveRangeData(*folder.store, 1, range, flags);
    millis.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (!saved) return state.SkipWithError(saved.error().c_str());
  }
  state.counters["median_ms"] = Percentile(millis, 0.5);
  state.counters["p99_ms"] = Percentile(millis, 0.99);
}
BENCHMARK(BM_BaselineSlotSaved)->Iterations(2000)->Unit(benchmark::kMillisecond);

}  // namespace
