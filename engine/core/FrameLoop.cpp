#include "engine/core/FrameLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/FramePacer.h"

namespace engine {

void RunFrameLoop(Engine& engine, const EventPump& pump, FrameLoopOptions options) {
  using Clock = std::chrono::steady_clock;
  constexpr double kForever = std::numeric_limits<double>::infinity();
  const auto origin = Clock::now();
  auto now = [origin] { return std::chrono::duration<double>(Clock::now() - origin).count(); };
  FramePacer pacer(
      {.fixedStep = options.fixedStep, .maxDelta = options.maxDelta, .minGap = options.inputGap});
  while (!engine.quitRequested()) {
    if (options.fixedStep) {
      pump(0);
      if (engine.quitRequested()) break;
      if (options.beforeFrame) options.beforeFrame();
      if (engine.quitRequested()) break;
      engine.Step(pacer.BeginFrame(now()));
      continue;
    }
    const int fps = engine.targetFrameRate > 0 ? engine.targetFrameRate : 60;
    // When the next frame runs: once the pacer allows it (a frame period after the last one, or
    // the input gap when it answers input) and, when waiting for events, once the engine has
    // work for it. Frame time stands still while the loop waits, so the time the engine named
    // after the last frame holds until something new (input) makes it sooner.
    const double due = options.waitForEvents ? engine.SecondsUntilNextFrame() : 0;
    pacer.EndFrame(due);
    double planned = now() + due;
    for (;;) {
      const double wake =
          std::max(pacer.Earliest(fps, options.answerInputAtOnce && engine.inputPending()), planned);
      const double t = now();
      pump(std::isinf(wake) ? kForever : std::max(0.0, wake - t));
      if (engine.quitRequested()) break;
      const double dueNow = options.waitForEvents ? engine.SecondsUntilNextFrame() : 0;
      const double after = now();
      planned = std::min(planned, after + dueNow);
      if (std::max(pacer.Earliest(fps, options.answerInputAtOnce && engine.inputPending()), planned) <= after)
        break;
    }
    if (engine.quitRequested()) break;
    if (options.beforeFrame) options.beforeFrame();
    if (engine.quitRequested()) break;
    engine.Step(pacer.BeginFrame(now()));
  }
}

}  // namespace engine
