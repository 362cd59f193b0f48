// The one rule of frame time and frame timing that the desktop's loop and the page's frame
// callback share: each case is a run of frames, each begun at a clock reading after the engine
// said how long it would wait, and the deltas the frames advance.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/core/FramePacer.h"

using engine::FramePacer;

namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();
constexpr double kFrame = 1.0 / 60.0;

struct Frame {
  double waitBefore;  // what the engine said after the previous frame (ignored for the first)
  double begin;       // when this frame begins
  double delta;       // what it must advance
};

struct Case {
  const char* what;
  FramePacer::Options options;
  std::vector<Frame> frames;
};

TEST(FramePacerTest, EachFrameAdvancesByTheTimeSinceTheLastUpToTheCapPlusTheChosenWait) {
  const Case cases[] = {
      {"the first frame advances by nothing", {}, {{0, 5.0, 0}}},
      {"frames at the frame rate advance by the real time",
       {},
       {{0, 1.0, 0}, {0, 1.0 + kFrame, kFrame}, {0, 1.0 + 2 * kFrame, kFrame}, {0, 1.05, 0.05 - 2 * kFrame}}},
      // A 4 s message and a 1 s lock end on time however the wait was slept: in one sleep or in
      // several wakes for other reasons in between.
      {"a sleep until a timed wait is made up in full", {}, {{0, 0, 0}, {4.0, 4.0, 4.0}, {1.0, 5.02, 1.02}}},
      {"a wake before the wait's time counts as far as it came",
       {},
       {{0, 0, 0}, {4.0, 1.5, 1.5}, {2.5, 4.0, 2.5}}},
      {"a stall is capped at the largest delta", {}, {{0, 0, 0}, {0, 3.0, 0.25}, {0, 3.1, 0.1}}},
      {"a stall during a chosen wait is capped past it", {}, {{0, 0, 0}, {1.0, 9.0, 1.25}}},
      {"waiting for events is no chosen wait", {}, {{0, 0, 0}, {kForever, 30.0, 0.25}}},
      {"a clock reading from before the last frame is no time",
       {},
       {{0, 2.0, 0}, {0, 1.99, 0}, {0, 2.0 + kFrame, kFrame}}},
      {"another cap", {.maxDelta = 0.1}, {{0, 0, 0}, {0, 1.0, 0.1}}},
      {"a fixed step ignores the clock",
       {.fixedStep = true},
       {{0, 0, kFrame}, {0, 0, kFrame}, {4.0, 100.0, kFrame}, {kForever, 100.001, kFrame}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FramePacer pacer(c.options);
    for (size_t i = 0; i < c.frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      if (i > 0) pacer.EndFrame(c.frames[i].waitBefore);
      EXPECT_NEAR(pacer.BeginFrame(c.frames[i].begin), c.frames[i].delta, 1e-9);
    }
  }
}

TEST(FramePacerTest, InputIsAnsweredAfterTheGapAndEverythingElseAtTheFrameRate) {
  FramePacer pacer;
  EXPECT_EQ(pacer.Earliest(60, false), -kForever) << "the first frame may run at once";
  pacer.BeginFrame(9.99);
  pacer.EndFrame(0);
  EXPECT_EQ(pacer.Earliest(60, false), -kForever) << "so may the second: the first only starts the scene";
  pacer.BeginFrame(10.0);
  pacer.EndFrame(kForever);
  EXPECT_NEAR(pacer.Earliest(60, false), 10.0 + kFrame, 1e-9);
  EXPECT_NEAR(pacer.Earliest(30, false), 10.0 + 2 * kFrame, 1e-9);
  EXPECT_NEAR(pacer.Earliest(60, true), 10.004, 1e-9);
  // A frame rate above the gap's: input never waits longer than a frame period.
  EXPECT_NEAR(pacer.Earliest(500, true), 10.002, 1e-9);
  FramePacer fixed({.fixedStep = true});
  fixed.BeginFrame(1.0);
  EXPECT_EQ(fixed.Earliest(60, false), -kForever) << "fixed steps run back to back";
}

// Frames of the frame clock, each begun when the loop woke for it: a wake a little late keeps the
// grid of whole periods, one later than the tolerance, input and a wake after an idle wait start
// it anew from their own begin.
TEST(FramePacerTest, LateFramesKeepToTheGridOfPeriods) {
  struct Step {
    const char* what;
    bool input;      // the frame answers input
    double late;     // how long after Earliest it begins (negative: before, for input)
    double nextDue;  // what Earliest says after it, as an offset from the first grid frame
  };
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"late wakes",
       {{"0.8 ms late", false, 0.0008, 2 * kFrame},
        {"1 ms late", false, 0.001, 3 * kFrame},
        {"on time", false, 0, 4 * kFrame}}},
      {"later than the tolerance", {{"10 ms late", false, 0.010, 2 * kFrame + 0.010}}},
      {"input between frames", {{"input 5 ms after the last", true, 0.001, 0.005 + kFrame}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FramePacer pacer;
    pacer.BeginFrame(0.0);
    pacer.EndFrame(0);
    pacer.Earliest(60, false);
    pacer.BeginFrame(1.0);  // the grid starts with the second frame
    pacer.EndFrame(0);
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.what);
      const double due = pacer.Earliest(60, step.input);
      pacer.BeginFrame(due + step.late);
      pacer.EndFrame(0);
      EXPECT_NEAR(pacer.Earliest(60, false), 1.0 + step.nextDue, 1e-9);
    }
  }
}

}  // namespace
