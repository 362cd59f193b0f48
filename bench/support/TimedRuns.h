#pragma once

// Timing whole runs of a program started as a user's shell would (RunQuietly).

#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/support/App.h"
#include "bench/support/Samples.h"

namespace benchsupport {

inline int64_t Nanos() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Milliseconds from spawn to the child's exit; negative when it could not run or failed.
inline double Run(const std::vector<std::string>& command) {
  const int64_t start = Nanos();
  const int code = RunQuietly(command);
  const double ms = double(Nanos() - start) / 1e6;
  return code == 0 ? ms : -1;
}

// Runs argv once per iteration, each run's time the iteration's manual time; the median and the
// 99th percentile of the runs are the counters median_ms and p99_ms. A failed run skips the
// benchmark with `failure`.
inline void TimeEachRun(benchmark::State& state, const std::vector<std::string>& argv, const char* failure) {
  std::vector<double> samples;
  for (auto _ : state) {
    const double ms = Run(argv);
    if (ms < 0) {
      state.SkipWithError(failure);
      break;
    }
    state.SetIterationTime(ms / 1000.0);
    samples.push_back(ms);
  }
  state.counters["median_ms"] = Percentile(samples, 0.5);
  state.counters["p99_ms"] = Percentile(samples, 0.99);
}

// Runs `app` and `yardstick` in turn, once each per iteration, so that both see the same
// machine load; the counters `appCounter` and `yardstickCounter` are their medians and "ratio"
// the one over the other. A failed run of either skips the benchmark.
inline void TimeAgainst(benchmark::State& state, const std::vector<std::string>& app,
                        const std::vector<std::string>& yardstick, const char* appCounter,
                        const char* yardstickCounter) {
  std::vector<double> ours, theirs;
  for (auto _ : state) {
    const double a = Run(app);
    const double b = Run(yardstick);
    if (a < 0 || b < 0) {
      state.SkipWithError("the app or its yardstick did not run");
      return;
    }
    ours.push_back(a);
    theirs.push_back(b);
  }
  const double ourMedian = Percentile(ours, 0.5);
  const double theirMedian = Percentile(theirs, 0.5);
  state.counters[appCounter] = ourMedian;
  state.counters[yardstickCounter] = theirMedian;
  state.counters["ratio"] = ourMedian / theirMedian;
}

}  // namespace benchsupport
