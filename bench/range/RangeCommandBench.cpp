// `rangebrush range export` as a user's shell or script runs it: the built binary started anew
// each time (exec, dynamic loading, opening the store, reading and writing the slot), on a data
// folder whose slot 1 is the full mixed slot (bench/support/MixedSlot.h). The median and the 99th
// percentile of single runs are reported as counters.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/support/App.h"
#include "bench/support/MixedSlot.h"
#include "bench/support/Samples.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "range/HandChart.h"
#include "range/UserData.h"
#include "tests/support/TempDir.h"

namespace {

void BM_RangeExportProcess(benchmark::State& state, bool compact) {
  testsupport::TempDir dir("rb_bench_range_export_");
  {
    auto store = engine::SqliteKeyValueStore::Open(dir.path());
    if (!store) {
      state.SkipWithError(store.error().c_str());
      return;
    }
    if (!UserData::SaveRangeData(**store, 1, benchsupport::FullMixedSlot(), HandChart::FreshOutOfRange())) {
      state.SkipWithError("cannot store the slot");
      return;
    }
  }
  std::vector<std::string> argv = {benchsupport::AppPath(), "range", "export", "--slot", "1", "--data-dir",
                                   dir.path().string()};
  if (compact) argv.push_back("--compact");
  std::vector<double> samples;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int code = benchsupport::RunQuietly(argv);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (code != 0) {
      state.SkipWithError("range export failed");
      break;
    }
    state.SetIterationTime(took.count() / 1000.0);
    samples.push_back(took.count());
  }
  state.counters["median_ms"] = benchsupport::Percentile(samples, 0.5);
  state.counters["p99_ms"] = benchsupport::Percentile(samples, 0.99);
}
BENCHMARK_CAPTURE(BM_RangeExportProcess, PerHand, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK_CAPTURE(BM_RangeExportProcess, Compact, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

}  // namespace
