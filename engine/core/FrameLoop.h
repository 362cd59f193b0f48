#pragma once

#include <functional>

namespace engine {

class Engine;

// Handles the platform's pending events, first waiting up to maxWaitSeconds for one to arrive
// (0: do not wait; +infinity: until one comes). It returns once it handled some or the time is
// up; it may request a quit.
using EventPump = std::function<void(double maxWaitSeconds)>;

struct FrameLoopOptions {
  // Every frame advances frame time by exactly 1/60 s and frames run back to back.
  bool fixedStep = false;
  // When the engine has nothing to do (no routine due, nothing changed, no input), wait on the
  // platform's events until the next routine is due instead of running frames: an idle app
  // then neither draws nor wakes up. Off, frames run at the target frame rate all the time.
  bool waitForEvents = true;
  // Longest delta handed to a frame, so that a stall (a debugger, a suspended laptop) does
  // not make every timed wait expire at once. A wait the loop chose itself is added to it.
  double maxDelta = 0.25;
  // Input (a pointer press, move or release, a key) is handled and its frame presented as soon
  // as it arrives, no sooner than `inputGap` after the last frame, instead of at the next tick
  // of the frame rate: a painted cell shows at once. Animations and timed waits stay on the
  // frame rate's clock. See FramePacer.
  bool answerInputAtOnce = true;
  double inputGap = 0.004;
  // Runs once right before each frame, after the events were handled; it may request a quit,
  // and then that frame does not run.
  std::function<void()> beforeFrame;
};

// Runs frames until the engine is asked to quit. Without fixedStep, frames get the measured
// delta (FramePacer's rule), no more often than the engine's target frame rate save for frames
// that answer input, and, with waitForEvents, only when
// the engine has work for them (Engine::SecondsUntilNextFrame): in between, the loop waits in
// `pump`, so input wakes it at once.
void RunFrameLoop(Engine& engine, const EventPump& pump, FrameLoopOptions options = {});

}  // namespace engine
