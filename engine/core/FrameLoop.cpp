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
    // Seconds to wait before the next frame: until the frame rate allows one, and, when
    // waiting for events, until the engine has work for it.
    double due = 0;
    auto waitLeft = [&] {
      due = options.waitForEvents ? engine.SecondsUntilNextFrame() : 0;
      if (std::isinf(due)) return kForever;
      const auto now = Clock::now();
      const auto wake = std::max(
          earliest, now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(due)));
      return std::max(0.0, seconds(wake - now));
    };
    double wait = waitLeft();
    // Time the loop means to let pass: frame time has to catch up with it in the next step.
    const double chosen = std::isinf(due) ? 0 : due;
    for (;;) {
      pump(wait);
      if (engine.quitRequested()) break;
      wait = waitLeft();
      if (wait <= 0) break;
    }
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
