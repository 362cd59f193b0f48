// When the engine next needs a frame, and a loop that waits on events until then instead of
// stepping at the frame rate, while timed waits still end on the first frame at which their
// time has passed.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class Host : public ComponentT<Host> {};

Routine WaitThenRecord(double seconds, std::vector<double>* times) {
  co_await WaitSeconds{seconds};
  times->push_back(Time::time());
}

Routine EveryFrame(int frames) {
  for (int i = 0; i < frames; ++i) co_await NextFrame{};
}

struct FrameLoopTest : ::testing::Test {
  FrameLoopTest() {
    host = engine.scene().CreateRoot("Host")->AddComponent<Host>();
    engine.Step(kFrame);  // the new node's first frame: its Start and its first drawing
  }
  Engine engine;
  Host* host = nullptr;
};

TEST(NextFrameTest, TheEngineSaysWhenItNextNeedsAFrame) {
  const double forever = std::numeric_limits<double>::infinity();
  Host* host = nullptr;
  Engine* current = nullptr;
  struct Case {
    const char* what;
    std::function<void()> make;
    double expected;
  } cases[] = {
      {"a requested frame", [&] { current->RequestFrame(); }, 0},
      {"a one-frame wait", [&] { host->StartRoutine(EveryFrame(1)); }, 0},
      {"a timed wait", [&] { host->StartRoutine(WaitThenRecord(2, nullptr)); }, 2},
      {"a timed wait at half speed",
       [&] {
         current->timeScale = 0.5f;
         host->StartRoutine(WaitThenRecord(2, nullptr));
       },
       4},
      {"a timed wait while time stands still",
       [&] {
         current->timeScale = 0;
         host->StartRoutine(WaitThenRecord(2, nullptr));
       },
       forever},
      {"a moved node",
       [&] {
         host->node().transform().SetLocalPosition({1, 0, 0});
       },
       0},
      {"a hidden node", [&] { host->node().SetActive(false); }, 0},
      {"a new node", [&] { current->scene().CreateRoot("New"); }, 0},
      {"a component to start", [&] { host->node().AddComponent<Host>(); }, 0},
      {"a node to free", [&] { Destroy(&host->node()); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine fresh;
    current = &fresh;
    Node* node = fresh.scene().CreateRoot("Host");
    host = node->AddComponent<Host>();
    fresh.Step(kFrame);
    // The test stands in for a drawing: the scene is drawn, and the frame's changes are
    // cleared as a drawing clears them, to start from a scene with nothing pending.
    fresh.scene().SetDrawn(true);
    fresh.scene().ClearStructureChanged();
    node->drawMarks = {};
    ASSERT_EQ(fresh.SecondsUntilNextFrame(), forever) << "nothing pending: wait for events";
    c.make();
    if (std::isinf(c.expected)) {
      EXPECT_EQ(fresh.SecondsUntilNextFrame(), c.expected);
    } else {
      EXPECT_NEAR(fresh.SecondsUntilNextFrame(), c.expected, 1e-5);
    }
  }
}

TEST_F(FrameLoopTest, ATimedWaitCountsDownAndIsDueOnTheFrameItsTimeHasPassed) {
  std::vector<double> times;
  host->StartRoutine(WaitThenRecord(0.1, &times));
  for (int i = 0; i < 5; ++i) engine.Step(kFrame);
  EXPECT_NEAR(engine.SecondsUntilNextFrame(), 0.1 - 5 * kFrame, 1e-5);
  engine.Step(0.1 - 5 * kFrame);
  EXPECT_EQ(times.size(), 1u) << "due on that frame, not one later";
  EXPECT_EQ(engine.SecondsUntilNextFrame(), std::numeric_limits<double>::infinity());
}

// A pump that records what it was allowed to wait and sleeps a bounded part of it, so a test
// cannot hang on a loop that waits for good.
struct RecordingPump {
  std::vector<double> waits;
  std::function<void()> onCall;
  void operator()(double maxWait) {
    waits.push_back(maxWait);
    if (onCall) onCall();
    if (maxWait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(std::min(maxWait, 0.5)));
  }
};

TEST_F(FrameLoopTest, AnIdleLoopSleepsUntilTheNextTimedWaitInsteadOfSteppingEveryFrame) {
  std::vector<double> times;
  host->StartRoutine(WaitThenRecord(0.3, &times));
  const uint64_t framesBefore = engine.frameCount;
  RecordingPump pump;
  pump.onCall = [&] {
    if (!times.empty()) engine.RequestQuit();
  };
  RunFrameLoop(engine, std::ref(pump));
  ASSERT_EQ(times.size(), 1u);
  EXPECT_GE(times[0] + 1e-6, 0.3 + kFrame) << "the wait ended before its time";
  // At the frame rate, 0.3 s would take 18 frames; waiting on events takes a couple.
  EXPECT_LE(engine.frameCount - framesBefore, 4u);
  ASSERT_FALSE(pump.waits.empty());
  double longest = 0;
  for (double w : pump.waits)
    if (!std::isinf(w)) longest = std::max(longest, w);
  EXPECT_GT(longest, 0.2) << "the loop never waited for the routine's time";
  EXPECT_LE(longest, 0.3 + 1e-3);
  // With the routine done, nothing is left to do: the loop waits for events for good.
  EXPECT_TRUE(std::isinf(pump.waits.back()));
}

TEST(FrameLoopPacingTest, FixedStepsAndLoopsThatDoNotWaitForEventsNeverWaitLongerThanAFrame) {
  for (bool fixedStep : {true, false}) {
    SCOPED_TRACE(fixedStep ? "fixed step" : "paced");
    Engine fresh;
    fresh.scene().CreateRoot("Host")->AddComponent<Host>();
    RecordingPump pump;
    int frames = 0;
    RunFrameLoop(fresh, std::ref(pump), {.fixedStep = fixedStep, .waitForEvents = false, .beforeFrame = [&] {
                                           if (++frames == 6) fresh.RequestQuit();
                                         }});
    EXPECT_EQ(fresh.frameCount, 5u) << "the frame whose beforeFrame quit does not run";
    for (double w : pump.waits) EXPECT_LE(w, fixedStep ? 0.0 : kFrame + 1e-3);
    if (fixedStep) {
      EXPECT_DOUBLE_EQ(fresh.time, 5 * kFrame);
    }
  }
}

// Input that arrives while the loop sleeps is answered after the input gap, not at the next tick
// of the frame rate; a frame wanted for anything else still waits for the tick.
TEST(FrameLoopPacingTest, InputRunsAFrameAfterTheGapAndOtherRequestsWaitForTheTick) {
  for (bool input : {true, false}) {
    SCOPED_TRACE(input ? "input" : "another request");
    Engine fresh;
    // A slow frame rate, so that the tick is far from the input gap whatever the machine's load.
    fresh.targetFrameRate = 2;
    // Stands in for a drawing: after each frame nothing is left to draw, so the loop can sleep.
    fresh.AddHook(Engine::Phase::Draw, [&fresh] {
      fresh.scene().SetDrawn(true);
      fresh.scene().ClearStructureChanged();
    });
    int calls = 0;
    uint64_t framesAtRequest = 0;
    std::vector<double> waitsAfterRequest;
    // The request comes in the first pump that may sleep for good after the second frame (the
    // first two may run back to back), as input arriving at once would; then the pump sleeps
    // what it is allowed, bounded.
    auto pump = [&](double maxWait) {
      if (++calls > 200 || (framesAtRequest > 0 && fresh.frameCount > framesAtRequest)) {
        fresh.RequestQuit();
        return;
      }
      // The second frame, which may run at once after the first, is wanted as a start-up's
      // routine waiting one frame would want it.
      if (fresh.frameCount == 1 && std::isinf(maxWait)) {
        fresh.RequestFrame();
        return;
      }
      if (framesAtRequest == 0 && fresh.frameCount >= 2 && std::isinf(maxWait)) {
        framesAtRequest = fresh.frameCount;
        if (input)
          fresh.RequestInputFrame();
        else
          fresh.RequestFrame();
        return;
      }
      if (framesAtRequest > 0) waitsAfterRequest.push_back(maxWait);
      if (maxWait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(std::min(maxWait, 0.5)));
    };
    RunFrameLoop(fresh, pump);
    ASSERT_GT(framesAtRequest, 0u);
    EXPECT_EQ(fresh.frameCount, framesAtRequest + 1) << "one frame answered the request";
    ASSERT_FALSE(waitsAfterRequest.empty());
    if (input)
      EXPECT_LE(waitsAfterRequest.front(), 0.004 + 1e-6) << "input waits for the gap only";
    else
      EXPECT_GT(waitsAfterRequest.front(), 0.1) << "a request other than input waits for the tick";
    for (double w : waitsAfterRequest) EXPECT_LE(w, 0.5 + 1e-6);
  }
}

}  // namespace
