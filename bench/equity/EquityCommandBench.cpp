// `rangebrush range equity` as a shell runs it: the built binary started anew each time (exec,
// dynamic loading, the store read for the slot, the table read, checked and expanded, the sums),
// slot 1 (an opening range) against a three-bet text; with --hands, the 169-hand lines too. The
// median and the 99th percentile of single runs are reported as counters. For scale, `range
// export` of the same slot runs beside it: the part of the figure that is only starting a process.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/App.h"
#include "bench/support/TimedRuns.h"
#include "engine/store/desktop/SqliteKeyValueStore.h"
#include "range/HandChart.h"
#include "range/RangeText.h"
#include "range/UserData.h"
#include "tests/support/TempDir.h"

namespace {

void BM_RangeCommandProcess(benchmark::State& state, std::vector<std::string> args) {
  testsupport::TempDir dir("rb_bench_range_equity_");
  {
    auto store = engine::SqliteKeyValueStore::Open(dir.path());
    const auto range = RangeText::BuildRange(
        "22+,A2s+,K5s+,Q8s+,J8s+,T8s+,97s+,86s+,75s+,65s,54s,ATo+,KTo+,QTo+,JTo", "A5o:0.5,K9o:0.25");
    if (!store || !range || !UserData::SaveRangeData(**store, 1, *range, HandChart::FreshOutOfRange())) {
      state.SkipWithError("cannot store the slot");
      return;
    }
  }
  std::vector<std::string> argv = {benchsupport::AppPath(), "range"};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.insert(argv.end(), {"--data-dir", dir.path().string()});
  benchsupport::TimeEachRun(state, argv, "the command failed");
}
BENCHMARK_CAPTURE(BM_RangeCommandProcess, Equity,
                  std::vector<std::string>{"equity", "--slot", "1", "--action", "played", "--vs-text",
                                           "TT+,AQs+,AKo,A5s:0.5,A4s:0.5,KQs:0.5"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);
BENCHMARK_CAPTURE(BM_RangeCommandProcess, EquityHands,
                  std::vector<std::string>{"equity", "--slot", "1", "--vs-text", "TT+,AQs+,AKo", "--hands"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);
BENCHMARK_CAPTURE(BM_RangeCommandProcess, ExportBaseline, std::vector<std::string>{"export", "--slot", "1"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

}  // namespace
