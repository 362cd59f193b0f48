#include "engine/core/FramePacer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

double FramePacer::BeginFrame(double now) {
  if (options_.fixedStep) {
    started_ = true;
    lastBegin_ = now;
    return 1.0 / 60.0;
  }
  if (!started_) {
    started_ = true;
    lastBegin_ = now;
    plannedWait_ = 0;
    return 0;
  }
  const double elapsed = std::max(0.0, now - lastBegin_);
  lastBegin_ = std::max(lastBegin_, now);
  const double cap = options_.maxDelta + plannedWait_;
  plannedWait_ = 0;
  return std::min(elapsed, cap);
}

void FramePacer::EndFrame(double secondsUntilNext) {
  // Waiting for an event is no wait the engine chose: the time until it comes is not made up.
  plannedWait_ = std::isfinite(secondsUntilNext) && secondsUntilNext > 0 ? secondsUntilNext : 0;
}

double FramePacer::Earliest(int targetFrameRate, bool answersInput) const {
  if (!started_ || options_.fixedStep) return -std::numeric_limits<double>::infinity();
  const double period = 1.0 / double(targetFrameRate > 0 ? targetFrameRate : 60);
  return lastBegin_ + (answersInput ? std::min(options_.minGap, period) : period);
}

}  // namespace engine
