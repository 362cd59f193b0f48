#pragma once

namespace engine {

// The one rule for how much frame time a frame advances and how soon the next frame may run,
// shared by the desktop's frame loop and the page's frame callback, so that timed waits and
// animations run at the same pace on both. Times are seconds on any monotonic clock.
//
// A frame advances by the real time since the previous frame, capped at maxDelta plus the wait
// the engine asked for after that frame: a loop that slept until a timed wait was due makes up
// all of that sleep, so the wait ends on time, while a stall (a debugger, a suspended laptop, a
// hidden page) does not make every timed wait expire at once. The first frame advances by 0.
// With fixedStep every frame advances by exactly 1/60 s, whatever the clock says.
//
// The next frame may run one frame period (1 / target frame rate) after the previous one
// started, or, when it answers input, minGap after it: input is answered at once when no frame
// of the frame clock is due, and the gap keeps a flood of mouse moves from running frames back
// to back.
class FramePacer {
 public:
  struct Options {
    bool fixedStep = false;
    double maxDelta = 0.25;
    double minGap = 0.004;
  };

  FramePacer() = default;
  explicit FramePacer(Options options) : options_(options) {}

  // A frame begins at `now`: the delta it advances (see above). A clock reading earlier than
  // the previous frame's (two time sources of one page) counts as no time passing.
  double BeginFrame(double now);
  // The frame is done and the engine next has work in `secondsUntilNext` (0: at once,
  // +infinity: only on an event); a sleep of that long is made up in the next delta.
  void EndFrame(double secondsUntilNext);

  // The earliest time the next frame may begin; any time for the first frame.
  double Earliest(int targetFrameRate, bool answersInput) const;

  const Options& options() const { return options_; }

 private:
  Options options_;
  bool started_ = false;
  double lastBegin_ = 0;
  double plannedWait_ = 0;
};

}  // namespace engine
