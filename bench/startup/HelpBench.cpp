// `rangebrush --help` against a trivial SDL program (TrivialSdl.cpp): each is started with
// posix_spawn and waited for, alternately, so both see the same machine load. Nearly all of the
// app's time here is the dynamic loader mapping and relocating its shared libraries (goal: at
// most 1.5 times the trivial program). $RB_APP names another build of the app to compare.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/support/App.h"
#include "bench/support/Samples.h"

namespace {

int64_t Nanos() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Milliseconds from spawn to the child's exit; a negative value when it could not run or failed.
double Run(const std::vector<std::string>& command) {
  const int64_t start = Nanos();
  const int code = benchsupport::RunQuietly(command);
  const double ms = double(Nanos() - start) / 1e6;
  return code == 0 ? ms : -1;
}

void BM_HelpAgainstATrivialSdlProgram(benchmark::State& state) {
  const std::string app = benchsupport::AppPath();
  std::vector<double> help, trivial;
  for (auto _ : state) {
    const double h = Run({app, "--help"});
    const double t = Run({RB_TRIVIAL_SDL_PATH});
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
