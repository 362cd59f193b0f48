/*
 * Checks when routines started on a component resume, and what ends them: a stop by handle,
 * deactivation of the node or an ancestor, or an exception. A routine runs up to its first wait
 * inside StartRoutine, and later frames resume it when its wait is over. The test routines report
 * through pointers to counters and vectors, which must outlive them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class Host : public ComponentT<Host> {};

// Lives as a local inside a routine, so its destructor counts the moment the routine's frame is
// destroyed, even if the routine was suspended and never reached its end.
struct Probe {
  int* destroyed;
  ~Probe() { ++*destroyed; }
};

Routine RecordFrames(std::vector<uint64_t>* frames, double seconds) {
  frames->push_back(Time::frameCount());
  co_await WaitSeconds{seconds};
  frames->push_back(Time::frameCount());
}

// Counts once inside StartRoutine and once a frame after that, so n frames give n + 1. It never
// returns, so only destroying the suspended routine ends it.
Routine CountForever(int* count, int* destroyed) {
  Probe probe{destroyed};
  for (;;) {
    ++*count;
    co_await NextFrame{};
  }
}

// A base of the fixture made before the engine, so that the counters outlive routines freed
// with it.
struct RoutineCounters {
  int count = 0, destroyed = 0, after = 0, reached = 0;
};

struct RoutineFixture : RoutineCounters, testsupport::EngineFixture {
  Node* node = engine.scene().CreateRoot("n");
  Host* host = node->AddComponent<Host>();
};

TEST_F(RoutineFixture, FirstStepRunsInsideStart) {
  std::vector<uint64_t> frames;
  host->StartRoutine(RecordFrames(&frames, 0));
  EXPECT_EQ(frames, (std::vector<uint64_t>{0}));
}

// At exactly 1/60 s a frame, a one-second wait begun at frame F ends at frame F + 60, and a
// wait of zero or less ends on the very next frame.
TEST_F(RoutineFixture, TimedWaitsResumeOnTheFirstFrameTheirTimeHasPassed) {
  struct Case {
    double seconds;
    uint64_t framesLater;
  };
  for (Case c : {Case{1.0, 60}, Case{0.0, 1}, Case{-1.0, 1}, Case{0.01, 1}, Case{0.5, 30}, Case{0.2, 12}}) {
    Frames(7);  // start somewhere other than frame 0
    std::vector<uint64_t> frames;
    host->StartRoutine(RecordFrames(&frames, c.seconds));
    uint64_t begin = engine.frameCount;
    // A one-second wait must still be pending after 59 frames and end on the 60th. For one-frame
    // waits this steps no frame, which checks that StartRoutine itself did not finish them.
    Frames(static_cast<int>(c.framesLater) - 1);
    EXPECT_EQ(frames.size(), 1u) << "wait " << c.seconds << " ended early";
    Frames(1);
    ASSERT_EQ(frames.size(), 2u) << "wait " << c.seconds;
    EXPECT_EQ(frames[1] - begin, c.framesLater) << "wait " << c.seconds;
  }
}

TEST_F(RoutineFixture, DeactivationStopsRoutinesAndRunsTheirDestructors) {
  host->StartRoutine(CountForever(&count, &destroyed));
  Frames(2);
  EXPECT_EQ(count, 3);
  node->SetActive(false);
  EXPECT_EQ(destroyed, 1);
  Frames(5);
  EXPECT_EQ(count, 3);
  node->SetActive(true);
  Frames(5);
  EXPECT_EQ(count, 3) << "a reactivated node starts clean, nothing resumes";
  host->StartRoutine(CountForever(&count, &destroyed));
  Frames(1);
  // The 3 from before, one for the first step inside StartRoutine and one for the frame.
  EXPECT_EQ(count, 5);
}

TEST_F(RoutineFixture, AncestorDeactivationStopsRoutinesToo) {
  Node* child = node->AddChild("c");
  auto* childHost = child->AddComponent<Host>();
  childHost->StartRoutine(CountForever(&count, &destroyed));
  node->SetActive(false);
  EXPECT_EQ(destroyed, 1);
  // With its ancestor off, the component refuses to start a routine: the handle tests false and
  // one error is logged.
  EXPECT_FALSE(childHost->StartRoutine(CountForever(&count, &destroyed)));
  EXPECT_EQ(errors.size(), 1u);
}

Routine StopsItself(Component* self, RoutineHandle* handle, int* after, int* destroyed) {
  Probe probe{destroyed};
  // StartRoutine has not returned yet, so *handle is still empty. After this wait the caller has
  // stored the handle, and the stop below finds the running routine.
  co_await NextFrame{};
  self->StopRoutine(*handle);
  ++*after;  // the rest of this step still runs; the routine ends at its next suspension
  co_await NextFrame{};
  ++*after;
}

TEST_F(RoutineFixture, RoutineStoppingItselfIsSafe) {
  RoutineHandle handle;
  handle = host->StartRoutine(StopsItself(host, &handle, &after, &destroyed));
  EXPECT_TRUE(handle.IsRunning());
  Frames(3);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(handle.IsRunning());
  host->StopRoutine(handle);  // a finished handle does nothing
}

Routine StopsBeforeFirstWait(Component* self, RoutineHandle* handle, int* destroyed) {
  Probe probe{destroyed};
  self->StopRoutine(*handle);  // empty handle here: the routine is still being started
  co_await NextFrame{};
}

TEST_F(RoutineFixture, StopByHandleFromOutside) {
  RoutineHandle h = host->StartRoutine(CountForever(&count, &destroyed));
  Frames(1);
  host->StopRoutine(h);
  EXPECT_EQ(destroyed, 1);
  Frames(3);
  EXPECT_EQ(count, 2);
  RoutineHandle empty;
  host->StopRoutine(empty);
  RoutineHandle h2;
  h2 = host->StartRoutine(StopsBeforeFirstWait(host, &h2, &destroyed));
  // Stopping through the empty handle did nothing, so the routine went on to its first wait.
  EXPECT_TRUE(h2.IsRunning());
}

Routine Throws(int* reached) {
  // Waiting first makes the exception arise while the engine steps, not inside StartRoutine.
  co_await NextFrame{};
  throw std::runtime_error("boom");
  ++*reached;
}

TEST_F(RoutineFixture, ExceptionIsLoggedAndOnlyThatRoutineEnds) {
  host->StartRoutine(CountForever(&count, &destroyed));
  RoutineHandle bad = host->StartRoutine(Throws(&reached));
  Frames(3);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("boom"), std::string::npos);
  EXPECT_FALSE(bad.IsRunning());
  EXPECT_EQ(reached, 0);
  EXPECT_EQ(count, 4);
}

TEST_F(RoutineFixture, SharedWaitObjectServesManyRoutines) {
  // Each routine's deadline must be kept apart from this shared constant. The wait of 0.1 s is 6
  // frames: the routine begun at frame 0 ends at frame 6, the one begun at frame 2 at frame 8.
  static const WaitSeconds kShared{0.1};
  struct Local {
    static Routine Use(int* done) {
      co_await kShared;
      ++*done;
    }
  };
  int done = 0;
  host->StartRoutine(Local::Use(&done));
  Frames(2);
  host->StartRoutine(Local::Use(&done));
  Frames(4);
  EXPECT_EQ(done, 1);
  Frames(2);
  EXPECT_EQ(done, 2);
}

TEST_F(RoutineFixture, TimeScaleSlowsTimedWaits) {
  engine.timeScale = 0.5f;
  std::vector<uint64_t> frames;
  host->StartRoutine(RecordFrames(&frames, 0.5));
  // At half speed 0.5 s takes 60 frames instead of 30, so 59 are not enough.
  Frames(59);
  EXPECT_EQ(frames.size(), 1u);
  Frames(1);
  EXPECT_EQ(frames.size(), 2u);
}

}  // namespace
