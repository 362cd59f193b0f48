// `rangebrush range export` as a user's shell or script runs it: the built binary started anew
// each time (exec, dynamic loading, opening the store, reading and writing the slot), on a data
// folder whose slot 1 is the full mixed slot (bench/support/MixedSlot.h). The median and the 99th
// percentile of single runs are reported as counters.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/App.h"
#include "bench/support/StoredSlot.h"
#include "bench/support/TimedRuns.h"
#include "tests/support/TempDir.h"

namespace {

void BM_RangeExportProcess(benchmark::State& state, bool compact) {
  testsupport::TempDir dir("rb_bench_range_export_");
  if (!benchsupport::StoreFullMixedSlot(state, dir.path())) return;
  std::vector<std::string> argv = {benchsupport::AppPath(), "range", "export", "--slot", "1", "--data-dir",
                                   dir.path().string()};
  if (compact) argv.push_back("--compact");
  benchsupport::TimeEachRun(state, argv, "range export failed");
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
