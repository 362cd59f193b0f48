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
  benchsupport::TimeAgainst(state, {benchsupport::AppPath(), "--help"}, {RB_TRIVIAL_SDL_PATH}, "help_ms",
                            "trivial_sdl_ms");
}

}  // namespace

BENCHMARK(BM_HelpAgainstATrivialSdlProgram)->Iterations(200)->Unit(benchmark::kMillisecond);
