// `rangebrush --help` against a trivial SDL program (TrivialSdl.cpp): each is started with
// posix_spawn and waited for, alternately, so both see the same machine load. Nearly all of the
// app's time here is the dynamic loader mapping and relocating its shared libraries (goal: at
// most 1.5 times the trivial program). $RB_APP names another build of the app to compare.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/App.h"
#include "bench/support/Samples.h"
#include "bench/support/TimedRuns.h"

namespace {

void BM_HelpAgainstATrivialSdlProgram(benchmark::State& state) {
  const std::string app = benchsupport::AppPath();
  std::vector<double> help, trivial;
  for (auto _ : state) {
    const double h = benchsupport::Run({app, "--help"});
    const double t = benchsupport::Run({RB_TRIVIAL_SDL_PATH});
    if (h < 0 || t < 0) {
      state.SkipWithError("the app or the trivial SDL program did not run");
      return;
    }
    help.push_back(h);
    trivial.push_back(t);
  }
  const double helpMedian = benchsupport::Percentile(help, 0.5);
  const double trivialMedian = benchsupport::Percentile(trivial, 0.5);
  state.counters["help_ms"] = helpMedian;
  state.counters["trivial_sdl_ms"] = trivialMedian;
  state.counters["ratio"] = helpMedian / trivialMedian;
}

}  // namespace

BENCHMARK(BM_HelpAgainstATrivialSdlProgram)->Iterations(200)->Unit(benchmark::kMillisecond);
