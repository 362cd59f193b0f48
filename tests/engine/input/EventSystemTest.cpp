#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/input/BoxCollider.h"
#include "engine/input/EventSystem.h"
#include "engine/input/PhysicsRaycaster.h"
#include "engine/input/PointerCamera.h"
#include "engine/input/PointerClickHandler.h"
#include "engine/input/PointerDownHandler.h"
#include "engine/input/PointerEnterHandler.h"
#include "engine/input/PointerExitHandler.h"
#include "engine/input/PointerInput.h"
#include "engine/input/PointerUpHandler.h"
#include "tests/engine/input/PointerRecorder.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;
using inputtest::Events;

using inputtest::Recorder;

class ClickOnly : public ComponentT<ClickOnly>, public PointerClickHandler, public PointerUpHandler {
 public:
  Events* log = nullptr;
  void OnPointerClick(const PointerEventData&) override { log->push_back("click:" + node().name()); }
  void OnPointerUp(const PointerEventData&) override { log->push_back("up:" + node().name()); }
};

// Screen pixels of a 1280 × 720 screen to a world with the origin at the centre and y up; the
// camera sits at z = -5000.
class FakeCamera : public ComponentT<FakeCamera>, public PointerCamera {
 public:
  Vec3 ScreenToWorld(Vec2 px) const override { return {px.x - 640, 360 - px.y, -5000}; }
};

struct InputFixture : ::testing::Test {
  Events log;
  Engine engine;
  Node* systemNode = engine.scene().CreateRoot("EventSystem");
  EventSystem* system = systemNode->AddComponent<EventSystem>();

  // A 10 × 10 box centred at (x, y) in world space (identity mapping: screen = world).
  Node* Box(const std::string& name, float x, float y, float z = 0, Node* parent = nullptr,
            bool record = true) {
    Node* n = parent ? parent->AddChild(name) : engine.scene().CreateRoot(name);
    n->transform().SetLocalPosition({x, y, z});
    n->AddComponent<BoxCollider>()->SetSize({10, 10, 1});
    if (record) n->AddComponent<Recorder>()->log = &log;
    return n;
  }
  static void Send(PointerEvent::Kind kind, float x, float y, int id = 0) {
    PointerInput::Enqueue({id, kind, {x, y}});
  }
  void Frame() { engine.Step(kFrame); }
};

// The frame loop sleeps while nothing is due; a pointer event must wake it, or a press made
// while it sleeps would be handled only when something else next asks for a frame.
TEST_F(InputFixture, AQueuedPointerEventAsksForAFrame) {
  for (PointerEvent::Kind kind : {PointerEvent::Move, PointerEvent::Down, PointerEvent::Up}) {
    Frame();
    // What drawing would have taken of the scene's changes (no renderer runs here).
    engine.scene().ClearStructureChanged();
    ASSERT_TRUE(std::isinf(engine.SecondsUntilNextFrame())) << "idle before the event " << kind;
    Send(kind, 0, 0);
    EXPECT_EQ(engine.SecondsUntilNextFrame(), 0) << kind;
  }
}

TEST_F(InputFixture, DragAcrossThreeCollidersPressesTheFirstAndReleasesThere) {
  Box("A", 0, 0);
  Box("B", 20, 0);
  Box("C", 40, 0);
  Send(PointerEvent::Down, 0, 0);
  Frame();
  Send(PointerEvent::Move, 20, 0);
  Frame();
  Send(PointerEvent::Move, 40, 0);
  Send(PointerEvent::Up, 40, 0);
  Frame();
  EXPECT_EQ(log, (Events{"enter:A", "down:A", "exit:A", "enter:B", "exit:B", "enter:C", "up:A"}));
  EXPECT_FALSE(PointerInput::IsPointerDown(0));

  // Released where it was pressed: a click. The mouse keeps hovering after the release. The
  // jump back from C to A passes over B.
  log.clear();
  Send(PointerEvent::Move, 0, 0);
  Send(PointerEvent::Down, 0, 0);
  Frame();
  EXPECT_TRUE(PointerInput::IsPointerDown(0));
  Send(PointerEvent::Up, 1, 1);
  Frame();
  EXPECT_EQ(log, (Events{"exit:C", "enter:B", "exit:B", "enter:A", "down:A", "up:A", "click:A"}));
  EXPECT_EQ(system->hoveredNode(0)->name(), "A");
}

TEST_F(InputFixture, EveryQueuedPositionOfAFrameIsProcessed) {
  for (int i = 0; i < 5; ++i) Box("c" + std::to_string(i), 20.0f * i, 0);
  Send(PointerEvent::Down, 0, 0);
  for (int i = 1; i < 5; ++i) Send(PointerEvent::Move, 20.0f * i, 0);
  Send(PointerEvent::Up, 80, 0);
  Frame();
  EXPECT_EQ(log, (Events{"enter:c0", "down:c0", "exit:c0", "enter:c1", "exit:c1", "enter:c2", "exit:c2",
                         "enter:c3", "exit:c3", "enter:c4", "up:c0"}));
}

TEST_F(InputFixture, NearerColliderBlocksTheOneBehindIt) {
  Box("cell", 0, 0, 0);
  Box("popup", 0, 0, -1000)->GetComponent<BoxCollider>()->SetSize({100, 100, 1});
  auto hits = system->RaycastAll({0, 0});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].node->name(), "popup");
  EXPECT_FLOAT_EQ(hits[0].z, -1000.5f);  // the near face of the box
  Send(PointerEvent::Down, 0, 0);
  Send(PointerEvent::Up, 0, 0);
  Frame();
  EXPECT_EQ(log, (Events{"enter:popup", "down:popup", "up:popup", "click:popup"}));
  // On equal z the collider enabled last is in front.
  Box("later", 0, 0, -1000);
  EXPECT_EQ(system->Raycast({0, 0})->node->name(), "later");
}

TEST_F(InputFixture, InactiveAndDestroyedCollidersAreNeverHit) {
  Node* parent = engine.scene().CreateRoot("parent");
  Node* a = Box("A", 0, 0, 0, parent);
  Node* b = Box("B", 20, 0);
  parent->SetActive(false);
  EXPECT_FALSE(system->Raycast({0, 0}));
  parent->SetActive(true);
  EXPECT_EQ(system->Raycast({0, 0})->node, a);
  Destroy(b);  // marked now, freed at the end of the frame
  EXPECT_FALSE(system->Raycast({20, 0}));
  Send(PointerEvent::Down, 20, 0);
  Frame();
  EXPECT_TRUE(log.empty());
}

TEST_F(InputFixture, TwoFingersKeepTheirOwnPresses) {
  Box("A", 0, 0);
  Box("B", 20, 0);
  Send(PointerEvent::Down, 0, 0, 1);
  Send(PointerEvent::Down, 20, 0, 2);
  Frame();
  EXPECT_EQ(system->pressedNode(1)->name(), "A");
  EXPECT_EQ(system->pressedNode(2)->name(), "B");
  Send(PointerEvent::Move, 20, 0, 1);
  Send(PointerEvent::Up, 20, 0, 1);  // lifted over B: released on A, no click
  Send(PointerEvent::Up, 20, 0, 2);
  Frame();
  EXPECT_EQ(log, (Events{"enter:A#1", "down:A#1", "enter:B#2", "down:B#2", "exit:A#1", "enter:B#1", "up:A#1",
                         "exit:B#1", "up:B#2", "click:B#2", "exit:B#2"}));
  EXPECT_EQ(system->hoveredNode(1), nullptr);  // a lifted finger is forgotten
  EXPECT_EQ(system->pressedNode(2), nullptr);
}

TEST_F(InputFixture, HandlersAreFoundUpTheHierarchy) {
  Node* cell = engine.scene().CreateRoot("cell");
  cell->AddComponent<Recorder>()->log = &log;
  // Side by side, with no gap for the pointer to cross on its way from one to the other.
  Box("left", 0, 0, 0, cell, false);
  Box("right", 10, 0, 0, cell, false);
  Node* clicky = engine.scene().CreateRoot("clicky");
  clicky->AddComponent<ClickOnly>()->log = &log;
  Box("target", 40, 0, 0, clicky, false);
  // Moving between two children of one parent neither exits nor re-enters the parent.
  Send(PointerEvent::Down, 0, 0);
  Send(PointerEvent::Move, 10, 0);
  Send(PointerEvent::Up, 10, 0);
  // Without a press handler, the click handler's node takes the press.
  Send(PointerEvent::Down, 40, 0);
  Send(PointerEvent::Up, 40, 0);
  Frame();
  EXPECT_EQ(log, (Events{"enter:cell", "down:cell", "up:cell", "click:cell", "exit:cell", "up:clicky",
                         "click:clicky"}));
  EXPECT_EQ(system->hoveredNode(0)->name(), "target");
}

TEST_F(InputFixture, UpListenersSeeEveryLiftAfterTheDispatch) {
  Box("A", 0, 0);
  std::vector<int> lifted;
  int id = PointerInput::AddUpListener([&](const PointerEvent& e) {
    lifted.push_back(e.pointerId);
    log.push_back("raw-up");
  });
  Send(PointerEvent::Down, 0, 0, 3);
  Send(PointerEvent::Up, 500, 500, 3);  // over nothing
  Send(PointerEvent::Cancel, 0, 0, 0);
  Frame();
  PointerInput::RemoveUpListener(id);
  Send(PointerEvent::Up, 0, 0);
  Frame();
  EXPECT_EQ(lifted, (std::vector<int>{3, 0}));
  EXPECT_EQ(log, (Events{"enter:A#3", "down:A#3", "exit:A#3", "up:A#3", "raw-up", "enter:A", "exit:A",
                         "raw-up", "enter:A"}));
}

TEST_F(InputFixture, HandlersMayDestroyNodesDuringTheDispatch) {
  struct Destroyer : ComponentT<Destroyer>, PointerEnterHandler {
    void OnPointerEnter(const PointerEventData&) override { Destroy(&node()); }
  };
  Node* a = Box("A", 0, 0);
  a->AddComponent<Destroyer>();
  a->AddComponent<Recorder>()->log = &log;  // after the destroyer: skipped
  Send(PointerEvent::Move, 0, 0);
  Send(PointerEvent::Down, 0, 0);
  Frame();
  Send(PointerEvent::Up, 0, 0);
  Frame();
  EXPECT_EQ(log, (Events{"enter:A"}));  // the first recorder ran before the destroyer
}

TEST_F(InputFixture, CameraRaycasterMapsScreenPixelsAndRespectsScaleAndRotation) {
  Node* cameraNode = engine.scene().CreateRoot("Camera");
  cameraNode->AddComponent<FakeCamera>();
  cameraNode->AddComponent<PhysicsRaycaster>();
  Node* root = engine.scene().CreateRoot("root");
  root->transform().SetLocalScale({2, 2, 1});
  root->transform().SetLocalPosition({100, 0, 0});
  Node* box = Box("box", 10, 0, 0, root);          // world centre (120, 0), 20 × 20
  Node* turned = Box("turned", -100, 0, 0, root);  // world centre (-100, 0)
  turned->transform().SetLocalRotation(Quat::AxisAngle({0, 0, 1}, 45));
  Box("behindCamera", 0, 0, -6000)->GetComponent<BoxCollider>()->SetSize({1000, 1000, 1});
  struct Case {
    Vec2 screen;
    const char* expected;
  };
  const Case cases[] = {
      {{640 + 129, 360 - 9}, "box"},        // inside the scaled box
      {{640 + 131, 360}, nullptr},          // outside it
      {{640 - 100, 360 - 13}, "turned"},    // along the diamond's axis, beyond the square's half side
      {{640 - 100 + 9, 360 - 9}, nullptr},  // in the square's corner, outside the diamond
  };
  for (const Case& c : cases) {
    auto hit = system->Raycast(c.screen);
    if (c.expected) {
      ASSERT_TRUE(hit) << c.expected;
      EXPECT_EQ(hit->node->name(), c.expected);
    } else {
      EXPECT_FALSE(hit) << c.screen.x << "," << c.screen.y;
    }
  }
  EXPECT_EQ(box->GetComponent<BoxCollider>()->worldCenter(), (Vec3{120, 0, 0}));
}

}  // namespace
