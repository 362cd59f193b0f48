#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace benchsupport {

// The sample at `fraction` (0.5 the median, 0.99 the 99th percentile, 1 the largest) of timings
// a benchmark collected itself, where Google Benchmark's mean would hide the tail.
inline double Percentile(std::vector<double> samples, double fraction) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const size_t index =
      std::min(samples.size() - 1, static_cast<size_t>(fraction * static_cast<double>(samples.size())));
  return samples[index];
}

}  // namespace benchsupport
