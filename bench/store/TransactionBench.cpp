// Saving a range writes its text (up to ~47,000 characters) and a ~2,000-character entry in one
// transaction. This measures that save on a real file, with the store's durable settings, and
// reports the median and the 99th percentile of single saves: the tail is what the user feels
// as a hitch.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/Samples.h"
#include "engine/store/desktop/SqliteKeyValueStore.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using benchsupport::Percentile;

void BM_SaveTwoValuesInOneTransaction(benchmark::State& state) {
  const testsupport::TempDir temp("rb-store-bench-");
  if (temp.path().empty()) {
    state.SkipWithError("cannot create a temporary folder");
    return;
  }
  const fs::path& dir = temp.path();
  {
    auto opened = engine::SqliteKeyValueStore::Open(dir);
    if (!opened) {
      state.SkipWithError(opened.error().c_str());
      return;
    }
    auto& store = *opened;
    std::string large(47000, 'a');
    std::string small(2000, 'b');
    std::vector<double> millis;
    int64_t round = 0;
    for (auto _ : state) {
      // Change the values each time so that every save really writes new pages.
      large[static_cast<size_t>(round % 47000)] = static_cast<char>('a' + round % 26);
      small[static_cast<size_t>(round % 2000)] = static_cast<char>('a' + round % 26);
      ++round;
      const auto start = std::chrono::steady_clock::now();
      {
        engine::KeyValueStore::Transaction transaction(*store);
        if (!store->SetString("range.text", large) || !store->SetString("range.meta", small) ||
            !transaction.Commit()) {
          state.SkipWithError("a save failed");
          return;
        }
      }
      const auto end = std::chrono::steady_clock::now();
      millis.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    state.counters["median_ms"] = Percentile(millis, 0.5);
    state.counters["p99_ms"] = Percentile(millis, 0.99);
    state.counters["max_ms"] = Percentile(millis, 1.0);
  }
}
BENCHMARK(BM_SaveTwoValuesInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3000);

// Opening a store that holds four saved slots and the language, as the app does at start: the
// checks before the file may change (schema, a quick check of every page, a rolled-back trial
// save) and the switch to its journal mode. The time runs to the store being ready for a save.
void BM_OpenAStoreWithFourSlots(benchmark::State& state) {
  const testsupport::TempDir temp("rb-store-bench-");
  const fs::path& dir = temp.path();
  {
    auto opened = engine::SqliteKeyValueStore::Open(dir);
    if (!opened) {
      state.SkipWithError(opened.error().c_str());
      return;
    }
    for (int slot = 1; slot <= 4; ++slot) {
      (void)(*opened)->SetString("RangeData_" + std::to_string(slot), std::string(46580, 'a'));
      (void)(*opened)->SetString("RangeOutOfRangeData_" + std::to_string(slot), std::string(2016, 'b'));
    }
    (void)(*opened)->SetString("LocalizeSetting", "English");
  }
  std::vector<double> millis;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto opened = engine::SqliteKeyValueStore::Open(dir);
    const auto end = std::chrono::steady_clock::now();
    if (!opened) {
      state.SkipWithError(opened.error().c_str());
      return;
    }
    millis.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  state.counters["median_ms"] = Percentile(millis, 0.5);
  state.counters["p99_ms"] = Percentile(millis, 0.99);
}
BENCHMARK(BM_OpenAStoreWithFourSlots)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
