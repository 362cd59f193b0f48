#include "engine/core/FramePacer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

double FramePacer::BeginFrame(double now) {
  if (framesBegun_ < 2) ++framesBegun_;
  // On the grid when it began within the tolerance after the frame clock's due time; any
  // other frame (one answering input, one after an idle wait, one far behind) starts it anew.
  const bool onGrid =
      started_ && std::isfinite(nextSlot_) && now >= nextSlot_ && now - nextSlot_ <= options_.slotTolerance;
  const double slot = onGrid ? nextSlot_ : now;
  nextSlot_ = std::numeric_limits<double>::quiet_NaN();
  if (options_.fixedStep) {
    started_ = true;
    lastBegin_ = now;
    slot_ = now;
    return 1.0 / 60.0;
  }
  if (!started_) {
    started_ = true;
    lastBegin_ = now;
    slot_ = now;
    plannedWait_ = 0;
    return 0;
  }
  const double elapsed = std::max(0.0, now - lastBegin_);
  lastBegin_ = std::max(lastBegin_, now);
  slot_ = std::max(slot_, slot);
  const double cap = options_.maxDelta + plannedWait_;
  plannedWait_ = 0;
  return std::min(elapsed, cap);
}

void FramePacer::EndFrame(double secondsUntilNext) {
  // Waiting for an event is no wait the engine chose: the time until it comes is not made up.
  plannedWait_ = std::isfinite(secondsUntilNext) && secondsUntilNext > 0 ? secondsUntilNext : 0;
}

double FramePacer::Earliest(int targetFrameRate, bool answersInput) {
  if (framesBegun_ < 2 || options_.fixedStep) return -std::numeric_limits<double>::infinity();
  const double period = 1.0 / double(targetFrameRate > 0 ? targetFrameRate : 60);
  nextSlot_ = slot_ + period;
  return answersInput ? lastBegin_ + std::min(options_.minGap, period) : nextSlot_;
}

}  // namespace engine
