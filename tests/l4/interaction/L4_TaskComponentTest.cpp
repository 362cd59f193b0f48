#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "l4/interaction/L4_Easing.h"
#include "l4/interaction/L4_TaskComponent.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A base of the fixture made before the engine, so that what the tasks record outlives them.
struct TaskEvents {
  std::vector<std::string> events;  // "what@frame"
};

struct TaskFixture : TaskEvents, testsupport::EngineFixture {
  Node* node = engine.scene().CreateRoot("n");
  L4_TaskComponent* tasks = node->AddComponent<L4_TaskComponent>();
  std::function<void()> Mark(std::string what) {
    return [this, what] { events.push_back(what + "@" + std::to_string(Time::frameCount())); };
  }
  std::function<void(float)> MarkValue(std::string what) {
    return [this, what](float v) {
      events.push_back(what + "=" + std::to_string(v) + "@" + std::to_string(Time::frameCount()));
    };
  }
  void AddMarked(const std::string& tag, const std::string& name, float duration, float waitTime = 0,
                 float cycle = 0, L4_EasingFunc curve = L4_Easing::Linear) {
    tasks->AddAnimationTask(tag, duration, waitTime, cycle, 0, 1, curve, Mark(name + ".ready"),
                            Mark(name + ".start"), MarkValue(name + ".update"), Mark(name + ".finish"));
  }
  using Events = std::vector<std::string>;
};

TEST_F(TaskFixture, ZeroWaitStartsAndUpdatesInsideTheAddingCall) {
  AddMarked("a", "t", 1.0f);
  EXPECT_EQ(events, (Events{"t.start@0", "t.update=0.000000@0"}));
}

TEST_F(TaskFixture, DelayCallsReadyInsideTheCallAndStartsWhenTheWaitHasPassed) {
  AddMarked("a", "t", 1.0f, 0.5f);
  EXPECT_EQ(events, (Events{"t.ready@0"}));
  Frames(29);
  EXPECT_EQ(events.size(), 1u);
  Frames(1);  // frame 30: 0.5 s have passed
  EXPECT_EQ(events, (Events{"t.ready@0", "t.start@30", "t.update=0.000000@30"}));
}

TEST_F(TaskFixture, SameTagRunsInOrderAndTheNextStartsInTheFinishingStep) {
  AddMarked("a", "first", 0.05f);
  AddMarked("a", "second", 0.05f, 0.25f);
  AddMarked("b", "other", 0.05f);
  EXPECT_EQ(events,
            (Events{"first.start@0", "first.update=0.000000@0", "other.start@0", "other.update=0.000000@0"}));
  Frames(3);  // both tags finish on frame 3 (elapsed 0.05 s)
  Events expected{"first.start@0",           "first.update=0.000000@0", "other.start@0",
                  "other.update=0.000000@0", "first.update=0.333333@1", "other.update=0.333333@1",
                  "first.update=0.666667@2", "other.update=0.666667@2", "first.update=1.000000@3",
                  "first.finish@3",          "second.ready@3",          "other.update=1.000000@3",
                  "other.finish@3"};
  EXPECT_EQ(events, expected);
  events.clear();
  Frames(15);
  EXPECT_EQ(events, (Events{"second.start@18", "second.update=0.000000@18"}));
}

TEST_F(TaskFixture, CycleSpacesUpdatesAndShortensTheLastWait) {
  std::vector<std::pair<uint64_t, float>> updates;
  tasks->AddAnimationTask("a", 1.0f, 0, 0.25f, 0, 1, L4_Easing::Linear, {}, {},
                          [&](float v) { updates.emplace_back(Time::frameCount(), v); });
  Frames(70);
  // A wait of 0.25 s (15 frames) plus one frame between updates; at frame 48 only 0.2 s are
  // left, so the last wait ends on frame 60 and the finishing check runs one frame later.
  ASSERT_EQ(updates.size(), 5u);
  const uint64_t frames[] = {0, 16, 32, 48, 61};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(updates[i].first, frames[i]) << i;
  EXPECT_FLOAT_EQ(updates[1].second, 16.0f / 60.0f);
  EXPECT_EQ(updates.back().second, 1.0f);  // the curve at exactly the duration
}

TEST_F(TaskFixture, TaskOfNoDurationFinishesInsideTheStartingCall) {
  for (float duration : {0.0f, -1.0f}) {
    events.clear();
    AddMarked("a", "t", duration, 0, 0, L4_Easing::QuadraticIn);
    // The curve at duration 0 divides by zero: the final update reports what the curve gives.
    ASSERT_EQ(events.size(), 3u) << duration;
    EXPECT_EQ(events[0], "t.start@0");
    EXPECT_EQ(events[1].rfind("t.update=", 0), 0u);
    EXPECT_EQ(events[2], "t.finish@0");
  }
  // A wait task of no length still ends on the next frame.
  tasks->AddWaitTask("w", 0, Mark("w.start"), Mark("w.finish"));
  Frames(1);
  EXPECT_EQ(events.back(), "w.finish@1");
}

TEST_F(TaskFixture, MissingCurveReportsTheStartValueEveryTime) {
  std::vector<float> values;
  tasks->AddAnimationTask("a", 0.05f, 0, 0, 7, 9, nullptr, {}, {}, [&](float v) { values.push_back(v); });
  Frames(5);
  EXPECT_EQ(values, (std::vector<float>{7, 7, 7, 7}));
}

TEST_F(TaskFixture, CancelDropsTheActiveAndQueuedTasksOnlyOfThatTag) {
  AddMarked("a", "active", 1.0f);
  AddMarked("a", "queued", 0.1f);
  AddMarked("b", "other", 0.05f);
  tasks->TaskCancel("never");  // no routine ever: nothing happens
  Frames(1);
  events.clear();
  tasks->TaskCancel("a");
  Frames(90);
  EXPECT_EQ(events, (Events{"other.update=0.666667@2", "other.update=1.000000@3", "other.finish@3"}));
  // The tag is idle again: a new task starts inside its adding call.
  events.clear();
  AddMarked("a", "again", 1.0f);
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(TaskFixture, CancelStopsTheTaskThatFollowsAZeroDurationTaskInTheSameStep) {
  // The wait task ends on frame 15; the zero-duration task then starts, finishes within its own
  // first step and starts the third task. The tag's record must name that third task's routine.
  tasks->AddWaitTask("a", 0.25f);
  AddMarked("a", "zero", 0, 0, 0, L4_Easing::Empty);
  AddMarked("a", "follow", 1.0f);
  Frames(15);
  EXPECT_EQ(events, (Events{"zero.start@15", "zero.update=0.000000@15", "zero.finish@15", "follow.start@15",
                            "follow.update=0.000000@15"}));
  events.clear();
  tasks->TaskCancel("a");
  Frames(90);
  EXPECT_TRUE(events.empty());
}

TEST_F(TaskFixture, WaitTaskCallsStartAtOnceAndFinishAfterItsTime) {
  tasks->AddWaitTask("a", 0.5f, Mark("w.start"), Mark("w.finish"));
  tasks->AddWaitTask("a", 0.25f, Mark("v.start"), Mark("v.finish"));
  Frames(60);
  EXPECT_EQ(events, (Events{"w.start@0", "w.finish@30", "v.start@30", "v.finish@45"}));
}

TEST_F(TaskFixture, MoveTaskRestartedMidwayContinuesFromWhereTheNodeIs) {
  int firstDone = 0, secondDone = 0;
  tasks->AddMoveTask(1.0f, {10, 20, 30}, L4_Easing::Linear, [&] { ++firstDone; });
  Frames(30);
  const Vec3 midway = node->transform().localPosition();
  EXPECT_NEAR(midway.x, 5, 1e-4);
  tasks->AddMoveTask(1.0f, {0, 0, 0}, L4_Easing::Linear, [&] { ++secondDone; });
  EXPECT_EQ(node->transform().localPosition(), midway);
  Frames(30);
  EXPECT_NEAR(node->transform().localPosition().y, midway.y / 2, 1e-3);  // full new duration
  EXPECT_EQ(secondDone, 0);
  Frames(31);
  EXPECT_EQ(node->transform().localPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(firstDone, 0);
  EXPECT_EQ(secondDone, 1);
}

struct MoveBySpeed : TaskFixture, ::testing::WithParamInterface<float> {};

TEST_P(MoveBySpeed, TakesDistanceInXYOverSpeedOfEitherSign) {
  uint64_t doneFrame = 0;
  Vec3 atFinish{};
  tasks->AddMoveTaskBySpeed(GetParam(), {3, 4, 10}, L4_Easing::Linear, [&] {
    doneFrame = Time::frameCount();
    atFinish = node->transform().localPosition();
  });
  Frames(65);
  EXPECT_EQ(doneFrame, 60u);  // 5 units at 5 units per second; z is left out of the distance
  EXPECT_EQ(atFinish, (Vec3{3, 4, 10}));
}

INSTANTIATE_TEST_SUITE_P(Speeds, MoveBySpeed, ::testing::Values(5.0f, -5.0f));

TEST_F(TaskFixture, CallbacksMayReenterTheScheduler) {
  // onFinished chains a task on its own tag: it starts right after, in the same step.
  tasks->AddAnimationTask("chain", 0.05f, 0, 0, 0, 1, L4_Easing::Linear, {}, {}, {}, [this] {
    Mark("first.finish")();
    AddMarked("chain", "next", 1.0f);
  });
  // onUpdate cancels its own tag on the second update.
  int cancelUpdates = 0;
  tasks->AddAnimationTask("selfCancel", 1.0f, 0, 0, 0, 1, L4_Easing::Linear, {}, {}, [&](float) {
    if (++cancelUpdates == 2) tasks->TaskCancel("selfCancel");
  });
  // onFinished cancels its own tag and adds a replacement: the replacement starts once.
  int replacementStarts = 0;
  tasks->AddAnimationTask("replace", 0, 0, 0, 0, 1, L4_Easing::Linear, {}, {}, {}, [&] {
    tasks->TaskCancel("replace");
    tasks->AddAnimationTask("replace", 1.0f, 0, 0, 0, 1, nullptr, {}, [&] { ++replacementStarts; });
  });
  // onReady of a tag's very first task cancels the tag: the task never starts.
  bool delayedStarted = false;
  tasks->AddAnimationTask(
      "ready", 1.0f, 0.1f, 0, 0, 1, nullptr, [&] { tasks->TaskCancel("ready"); },
      [&] { delayedStarted = true; });
  // A wait task clears everything from its onFinished.
  tasks->AddWaitTask("clear", 0.5f, {}, [&] { tasks->TaskAllClear(); });
  Frames(3);
  EXPECT_EQ(events, (Events{"first.finish@3", "next.start@3", "next.update=0.000000@3"}));
  Frames(120);
  EXPECT_EQ(cancelUpdates, 2);
  EXPECT_EQ(replacementStarts, 1);
  EXPECT_FALSE(delayedStarted);
  // The clear at 0.5 s stopped the chained task before it could finish.
  EXPECT_EQ(std::count_if(events.begin(), events.end(),
                          [](const std::string& e) { return e.rfind("next.finish", 0) == 0; }),
            0);
  EXPECT_TRUE(errors.empty());
}

TEST_F(TaskFixture, FailingFinishCallbackKeepsTheTagOccupied) {
  tasks->AddAnimationTask("a", 0.05f, 0, 0, 0, 1, nullptr, {}, {}, {},
                          [] { throw std::runtime_error("boom"); });
  Frames(5);
  ASSERT_EQ(errors.size(), 1u);
  AddMarked("a", "later", 1.0f);
  Frames(5);
  EXPECT_TRUE(events.empty());
  tasks->TaskCancel("a");
  AddMarked("a", "afterCancel", 1.0f);
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(TaskFixture, CopiesStartWithoutTasks) {
  AddMarked("a", "t", 1.0f);
  Node* copy = Instantiate(*node);
  auto* copied = copy->GetComponent<L4_TaskComponent>();
  ASSERT_NE(copied, nullptr);
  events.clear();
  copied->AddWaitTask("a", 0.1f, Mark("copy.start"));
  EXPECT_EQ(events, (Events{"copy.start@0"}));  // the copy's tag "a" was idle
}

}  // namespace
