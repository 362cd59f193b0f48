#pragma once

#include <limits>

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
// The next frame may run one frame period (1 / target frame rate) after the previous one was
// due, or, when it answers input, minGap after it began: input is answered at once when no frame
// of the frame clock is due, and the gap keeps a flood of mouse moves from running frames back
// to back. A frame that begins a little late (a wake rounded up to whole milliseconds, a busy
// machine), by at most slotTolerance, still counts as begun when it was due, so the frames of an
// animation keep to a grid of whole periods instead of each adding its own lateness: a 0.2 s
// fade then takes 12 frames at 60 per second, not 13. The first frame only starts the scene,
// whose start-up waits one frame before anything is shown to happen, so the second frame may
// run at once too and the frame clock starts with it.
class FramePacer {
 public:
  struct Options {
    bool fixedStep = false;
    double maxDelta = 0.25;
    double minGap = 0.004;
    double slotTolerance = 0.004;
  };

  FramePacer() = default;
  explicit FramePacer(Options options) : options_(options) {}

  // A frame begins at `now`: the delta it advances (see above). A clock reading earlier than
  // the previous frame's (two time sources of one page) counts as no time passing.
  double BeginFrame(double now);
  // The frame is done and the engine next has work in `secondsUntilNext` (0: at once,
  // +infinity: only on an event); a sleep of that long is made up in the next delta.
  void EndFrame(double secondsUntilNext);

  // The earliest time the next frame may begin; any time for the first two frames. It also
  // notes when the next frame of the frame clock is due, for BeginFrame to tell a late frame
  // from one that answers input or comes after an idle wait.
  double Earliest(int targetFrameRate, bool answersInput);

  const Options& options() const { return options_; }

 private:
  Options options_;
  bool started_ = false;
  int framesBegun_ = 0;
  double lastBegin_ = 0;
  // When the last frame was due on the frame clock (its begin, for a frame off the grid), and
  // when the next one is, as Earliest last said; NaN when it has not said.
  double slot_ = 0;
  double nextSlot_ = std::numeric_limits<double>::quiet_NaN();
  double plannedWait_ = 0;
};

}  // namespace engine
