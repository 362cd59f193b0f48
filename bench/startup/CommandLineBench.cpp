// The lean command line as a user's shell runs it, whole processes started with posix_spawn and
// waited for, each beside its yardstick in turn so that both see the same machine load:
//   - `rangebrush --help` against a trivial C program that prints a line (goal: at most 1.2 times);
//   - `rangebrush range stats` on a data folder whose slot 1 is the full mixed slot, against a
//     trivial C program that opens that same SQLite file and reads one row (goal: at most 1.5
//     times).
// The medians of single runs and their ratio are the counters. $RB_APP names another build of the
// app to compare.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/App.h"
#include "bench/support/Samples.h"
#include "bench/support/StoredSlot.h"
#include "bench/support/TimedRuns.h"
#include "tests/support/TempDir.h"

namespace {

void Against(benchmark::State& state, const std::vector<std::string>& app,
             const std::vector<std::string>& yardstick, const char* appCounter,
             const char* yardstickCounter) {
  std::vector<double> ours, theirs;
  for (auto _ : state) {
    const double a = benchsupport::Run(app);
    const double b = benchsupport::Run(yardstick);
    if (a < 0 || b < 0) {
      state.SkipWithError("the app or its yardstick did not run");
      return;
    }
    ours.push_back(a);
    theirs.push_back(b);
  }
  const double ourMedian = benchsupport::Percentile(ours, 0.5);
  const double theirMedian = benchsupport::Percentile(theirs, 0.5);
  state.counters[appCounter] = ourMedian;
  state.counters[yardstickCounter] = theirMedian;
  state.counters["ratio"] = ourMedian / theirMedian;
}

void BM_HelpAgainstATrivialCProgram(benchmark::State& state) {
  Against(state, {benchsupport::AppPath(), "--help"}, {RB_TRIVIAL_C_PATH}, "help_ms", "trivial_c_ms");
}
BENCHMARK(BM_HelpAgainstATrivialCProgram)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_RangeStatsAgainstATrivialSqliteProgram(benchmark::State& state) {
  testsupport::TempDir dir("rb_bench_range_stats_");
  if (!benchsupport::StoreFullMixedSlot(state, dir.path())) return;
  Against(state,
          {benchsupport::AppPath(), "range", "stats", "--slot", "1", "--data-dir", dir.path().string()},
          {RB_TRIVIAL_SQLITE_PATH, (dir.path() / "prefs.sqlite3").string()}, "range_stats_ms",
          "trivial_sqlite_ms");
}
BENCHMARK(BM_RangeStatsAgainstATrivialSqliteProgram)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
