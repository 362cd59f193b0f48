#include "engine/core/FrameLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/Engine.h"

namespace engine {

void RunFrameLoop(Engine& engine, const std::function<void()>& pump, FrameLoopOptions options) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  while (!engine.quitRequested()) {
    auto frameStart = Clock::now();
    if (pump) pump();
    if (engine.quitRequested()) break;
    if (options.fixedStep) {
      engine.Step(1.0 / 60.0);
      continue;
    }
    double dt = std::chrono::duration<double>(frameStart - last).count();
    last = frameStart;
    engine.Step(std::min(dt, options.maxDelta));
    int fps = engine.targetFrameRate > 0 ? engine.targetFrameRate : 60;
    auto next =
        frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    std::this_thread::sleep_until(next);
  }
}

}  // namespace engine
