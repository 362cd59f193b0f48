// A pointer's path between two reported positions: what lies under the straight line between
// them is entered and left in the order the line crosses it, for every pointer and every kind
// of target, with the nearest collider winning wherever several overlap.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/input/BoxCollider.h"
#include "engine/input/Collider.h"
#include "engine/input/EventSystem.h"
#include "engine/input/PointerClickHandler.h"
#include "engine/input/PointerDownHandler.h"
#include "engine/input/PointerEnterHandler.h"
#include "engine/input/PointerExitHandler.h"
#include "engine/input/PointerInput.h"
#include "engine/input/PointerUpHandler.h"
#include "tests/engine/input/PointerRecorder.h"

using namespace engine;

namespace {

using inputtest::Events;

using inputtest::Recorder;

// Only clicks: like a screen button.
class Button : public ComponentT<Button>, public PointerClickHandler, public PointerEnterHandler {
 public:
  Events* log = nullptr;
  void OnPointerClick(const PointerEventData&) override { log->push_back("click:" + node().name()); }
  void OnPointerEnter(const PointerEventData&) override { log->push_back("enter:" + node().name()); }
};

struct SweepFixture : ::testing::Test {
  Events log;
  Engine engine;
  EventSystem* system = engine.scene().CreateRoot("EventSystem")->AddComponent<EventSystem>();

  // A w × h box centred at (x, y) (identity mapping: screen = world).
  Node* Box(const std::string& name, float x, float y, float w = 10, float h = 10, float z = 0) {
    Node* n = engine.scene().CreateRoot(name);
    n->transform().SetLocalPosition({x, y, z});
    n->AddComponent<BoxCollider>()->SetSize({w, h, 1});
    n->AddComponent<Recorder>()->log = &log;
    return n;
  }
  static void Send(PointerEvent::Kind kind, float x, float y, int id = 0) {
    PointerInput::Enqueue({id, kind, {x, y}});
  }
  void Frame() { engine.Step(1.0 / 60.0); }
};

TEST_F(SweepFixture, AJumpOverARowEntersAndLeavesEveryBoxBetweenInOrder) {
  // Five boxes in a row with gaps, and one off the path.
  for (int i = 0; i < 5; ++i) Box("c" + std::to_string(i), 20.0f * i, 0);
  Box("above", 40, 30);
  Send(PointerEvent::Down, 0, 0);
  Send(PointerEvent::Move, 80, 0);
  Send(PointerEvent::Move, 0, 2);  // and back in one jump
  Send(PointerEvent::Up, 0, 2);
  Frame();
  EXPECT_EQ(log, (Events{"enter:c0", "down:c0",  "exit:c0",  "enter:c1", "exit:c1",  "enter:c2", "exit:c2",
                         "enter:c3", "exit:c3",  "enter:c4", "exit:c4",  "enter:c3", "exit:c3",  "enter:c2",
                         "exit:c2",  "enter:c1", "exit:c1",  "enter:c0", "up:c0",    "click:c0"}));
}

TEST_F(SweepFixture, AFastMoveAcrossAButtonAndAReleaseElsewhereIsNoClick) {
  Node* button = engine.scene().CreateRoot("button");
  button->AddComponent<BoxCollider>()->SetSize({10, 10, 1});
  button->AddComponent<Button>()->log = &log;
  Box("field", 40, 0);
  // Pressed beside the button, over nothing; swept across it and lifted on the field.
  Send(PointerEvent::Down, -20, 0);
  Send(PointerEvent::Move, 40, 0);
  Send(PointerEvent::Up, 40, 0);
  Frame();
  EXPECT_EQ(log, (Events{"enter:button", "enter:field"}));
  // Pressed on the button, swept away and back in one move, released on it: a click, as
  // when the pointer had left and come back slowly.
  log.clear();
  Send(PointerEvent::Move, 0, 0);
  Send(PointerEvent::Down, 0, 0);
  Send(PointerEvent::Move, 40, 0);
  Send(PointerEvent::Up, 40, 0);
  Send(PointerEvent::Down, 0, 0);
  Send(PointerEvent::Move, 1, 1);
  Send(PointerEvent::Up, 1, 1);
  Frame();
  EXPECT_EQ(log, (Events{"exit:field", "enter:button", "enter:field", "exit:field", "enter:button",
                         "click:button"}));
}

TEST_F(SweepFixture, ANearerBoxHidesWhatLiesBehindItAlongThePath) {
  for (int i = 0; i < 5; ++i) Box("c" + std::to_string(i), 10.0f * i, 0);  // touching, no gaps
  Box("popup", 20, 0, 16, 40, -100);  // covers c2 and the inner halves of c1 and c3
  Send(PointerEvent::Move, 0, 0);
  Send(PointerEvent::Move, 40, 0);
  Frame();
  EXPECT_EQ(log, (Events{"enter:c0", "exit:c0", "enter:c1", "exit:c1", "enter:popup", "exit:popup",
                         "enter:c3", "exit:c3", "enter:c4"}));
}

TEST_F(SweepFixture, ARotatedBoxOnThePathIsEnteredToo) {
  Box("left", 0, 0, 10, 20);
  Node* diamond = Box("diamond", 30, 0);  // a 10 × 10 square turned into a diamond, tips 7.07 out
  diamond->transform().SetLocalRotation(Quat::AxisAngle({0, 0, 1}, 45));
  Box("right", 60, 0, 10, 20);
  // Over the diamond's top tip, above where the square would end before it was turned.
  Send(PointerEvent::Move, 0, 6);
  Send(PointerEvent::Move, 60, 6);
  // Back just above the tip: nothing between.
  Send(PointerEvent::Move, 60, 7.5f);
  Send(PointerEvent::Move, 0, 7.5f);
  Frame();
  EXPECT_EQ(log, (Events{"enter:left", "exit:left", "enter:diamond", "exit:diamond", "enter:right",
                         "exit:right", "enter:left"}));
}

TEST_F(SweepFixture, EachFingerSweepsFromItsOwnLastPosition) {
  for (int i = 0; i < 4; ++i) Box("c" + std::to_string(i), 20.0f * i, 0);
  Box("r0", 0, 40);
  Box("r1", 20, 40);
  Send(PointerEvent::Down, 0, 0, 1);
  Send(PointerEvent::Down, 0, 40, 2);
  Send(PointerEvent::Move, 60, 0, 1);
  Send(PointerEvent::Move, 20, 40, 2);
  Send(PointerEvent::Up, 60, 0, 1);
  Send(PointerEvent::Up, 20, 40, 2);
  // A finger that is lifted is forgotten: the next touch starts where it lands, not on a path
  // from where the last one left.
  Send(PointerEvent::Down, 0, 0, 1);
  Send(PointerEvent::Up, 0, 0, 1);
  Frame();
  EXPECT_EQ(log, (Events{"enter:c0#1", "down:c0#1",  "enter:r0#2", "down:r0#2",  "exit:c0#1",  "enter:c1#1",
                         "exit:c1#1",  "enter:c2#1", "exit:c2#1",  "enter:c3#1", "exit:r0#2",  "enter:r1#2",
                         "up:c0#1",    "exit:c3#1",  "up:r0#2",    "exit:r1#2",  "enter:c0#1", "down:c0#1",
                         "up:c0#1",    "click:c0#1", "exit:c0#1"}));
}

TEST_F(SweepFixture, WhatAHandlerChangesOnThePathTakesEffectAtOnce) {
  // Entering c1 hides c2 and moves c3 off the path: the rest of the path is cast again.
  struct Changer : ComponentT<Changer>, PointerEnterHandler {
    Node* hide = nullptr;
    Node* move = nullptr;
    void OnPointerEnter(const PointerEventData&) override {
      hide->SetActive(false);
      move->transform().SetLocalPosition({60, 50, 0});
    }
  };
  Box("c0", 0, 0);
  Node* c1 = Box("c1", 20, 0);
  Node* c2 = Box("c2", 40, 0);
  Node* c3 = Box("c3", 60, 0);
  Box("c4", 80, 0);
  auto* changer = c1->AddComponent<Changer>();
  changer->hide = c2;
  changer->move = c3;
  Send(PointerEvent::Move, 0, 0);
  Send(PointerEvent::Move, 80, 0);
  Frame();
  EXPECT_EQ(log, (Events{"enter:c0", "exit:c0", "enter:c1", "exit:c1", "enter:c4"}));
}

// The sweep against the point cast it stands for: on many random paths over overlapping boxes
// at several depths, the nearest collider at any point of the path is the one of the span that
// holds it.
TEST_F(SweepFixture, SpansAgreeWithThePointCastAlongThePath) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> position(-100, 100), size(4, 40), depth(-50, 50);
  for (int i = 0; i < 60; ++i)
    Box("b" + std::to_string(i), position(random), position(random), size(random), size(random),
        std::floor(depth(random) / 25) * 25);  // a few shared depths, so ties happen
  for (int path = 0; path < 200; ++path) {
    const Vec3 from{position(random) * 1.3f, position(random) * 1.3f, -1000};
    const Vec3 to{position(random) * 1.3f, position(random) * 1.3f, -1000};
    const auto spans = Collider::SweepNearest(from, to);
    ASSERT_FALSE(spans.empty());
    EXPECT_EQ(spans.front().t, 0.0f);
    for (size_t i = 0; i < spans.size(); ++i) {
      const float end = i + 1 < spans.size() ? spans[i + 1].t : 1.0f;
      ASSERT_LT(spans[i].t, end);
      if (i > 0) {
        EXPECT_NE(spans[i].collider, spans[i - 1].collider);
      }
      // Points well inside the span (away from its ends, where edges are shared).
      for (float f : {0.25f, 0.5f, 0.75f}) {
        const float t = spans[i].t + (end - spans[i].t) * f;
        const auto hits = Collider::RaycastAllUncached(from + (to - from) * t);
        Collider* nearest = hits.empty() ? nullptr : hits.front().collider;
        if (end - spans[i].t > 1e-4f) {
          EXPECT_EQ(spans[i].collider, nearest) << "path " << path << " t " << t;
        }
      }
    }
  }
}

}  // namespace
