#pragma once

// A data folder whose slot 1 is the full mixed slot, for the benchmarks that start the app on it.
// The benchmark links engine_store and sys_range.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/support/MixedSlot.h"
#include "engine/store/desktop/SqliteKeyValueStore.h"
#include "range/HandChart.h"
#include "range/UserData.h"

namespace benchsupport {

// Opens the store in `dir` and saves the full mixed slot as slot 1; false, with the benchmark
// skipped, when it cannot.
inline bool StoreFullMixedSlot(benchmark::State& state, const std::filesystem::path& dir) {
  auto store = engine::SqliteKeyValueStore::Open(dir);
  if (!store) {
    state.SkipWithError(store.error().c_str());
    return false;
  }
  if (!UserData::SaveRangeData(**store, 1, FullMixedSlot(), HandChart::FreshOutOfRange())) {
    state.SkipWithError("cannot store the slot");
    return false;
  }
  return true;
}

}  // namespace benchsupport
