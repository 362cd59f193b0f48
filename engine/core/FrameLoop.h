#pragma once

#include <functional>

namespace engine {

class Engine;

// Runs frames until the engine is asked to quit. `pump` is called before each frame to feed
// platform events (it may request a quit); with fixedStep every frame advances frame time by
// exactly 1/60 s and frames run back to back, otherwise frames get the measured delta and the
// loop sleeps to keep to the target frame rate.
struct FrameLoopOptions {
  bool fixedStep = false;
  // Longest delta handed to a frame, so that a stall (a debugger, a suspended laptop) does
  // not make every timed wait expire at once.
  double maxDelta = 0.25;
};

void RunFrameLoop(Engine& engine, const std::function<void()>& pump, FrameLoopOptions options = {});

}  // namespace engine
