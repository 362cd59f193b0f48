#include "engine/core/FrameLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"

namespace engine {

void RunFrameLoop(Engine& engine, const EventPump& pump, FrameLoopOptions options) {
  using Clock = std::chrono::steady_clock;
  constexpr double kForever = std::numeric_limits<double>::infinity();
  auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  auto lastStep = Clock::now();
  bool first = true;
  while (!engine.quitRequested()) {
    if (options.fixedStep) {
      pump(0);
      if (engine.quitRequested()) break;
      if (options.beforeFrame) options.beforeFrame();
      if (engine.quitRequested()) break;
      engine.Step(1.0 / 60.0);
      continue;
    }
    const int fps = engine.targetFrameRate > 0 ? engine.targetFrameRate : 60;
    const auto earliest = first ? lastStep
                                : lastStep + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(1.0 / fps));
    // When the next frame runs: once the frame rate allows it and, when waiting for events,
    // once the engine has work for it. Frame time stands still while the loop waits, so the
    // time the engine named at the start holds until something new (input) makes it sooner.
    auto start = Clock::now();
    auto until = [&](double secondsFromStart) {
      // Past a day is as good as never, and keeps the clock's arithmetic from overflowing.
      if (!(secondsFromStart < 86400)) return Clock::time_point::max();
      return start +
             std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(secondsFromStart));
    };
    const double due = options.waitForEvents ? engine.SecondsUntilNextFrame() : 0;
    auto planned = until(due);
    for (;;) {
      const auto now = Clock::now();
      const auto wake = std::max(earliest, planned);
      pump(wake == Clock::time_point::max() ? kForever : std::max(0.0, seconds(wake - now)));
      if (engine.quitRequested()) break;
      const double dueNow = options.waitForEvents ? engine.SecondsUntilNextFrame() : 0;
      start = Clock::now();
      planned = std::min(planned, until(dueNow));
      if (std::max(earliest, planned) <= start) break;
    }
    // Time the loop chose to let pass: frame time catches up with it in the next step.
    const double chosen = std::isinf(due) ? 0 : due;
    if (engine.quitRequested()) break;
    if (options.beforeFrame) options.beforeFrame();
    if (engine.quitRequested()) break;
    const auto now = Clock::now();
    const double dt = first ? 0 : seconds(now - lastStep);
    lastStep = now;
    first = false;
    engine.Step(std::min(dt, options.maxDelta + chosen));
  }
}

}  // namespace engine
