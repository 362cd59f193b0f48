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

void BM_HelpAgainstATrivialCProgram(benchmark::State& state) {
  benchsupport::TimeAgainst(state, {benchsupport::AppPath(), "--help"}, {RB_TRIVIAL_C_PATH}, "help_ms",
                            "trivial_c_ms");
}
BENCHMARK(BM_HelpAgainstATrivialCProgram)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_RangeStatsAgainstATrivialSqliteProgram(benchmark::State& state) {
  testsupport::TempDir dir("rb_bench_range_stats_");
  if (!benchsupport::StoreFullMixedSlot(state, dir.path())) return;
  benchsupport::TimeAgainst(
      state, {benchsupport::AppPath(), "range", "stats", "--slot", "1", "--data-dir", dir.path().string()},
      {RB_TRIVIAL_SQLITE_PATH, (dir.path() / "prefs.sqlite3").string()}, "range_stats_ms",
      "trivial_sqlite_ms");
}
BENCHMARK(BM_RangeStatsAgainstATrivialSqliteProgram)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
