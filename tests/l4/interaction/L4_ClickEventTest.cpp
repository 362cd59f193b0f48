#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/BoxCollider.h"
#include "engine/input/EventSystem.h"
#include "engine/input/InputComponents.h"
#include "engine/input/PointerInput.h"
#include "l4/interaction/InteractionComponents.h"
#include "l4/interaction/L4_ClickEvent.h"
#include "l4/interaction/L4_OnPointerClick.h"
#include "l4/interaction/L4_OnPointerEnter.h"
#include "l4/interaction/L4_OnPointerExit.h"
#include "l4/interaction/L4_OnPointerPress.h"
#include "l4/interaction/L4_OnPointerUp.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

using Strings = std::vector<std::string>;

constexpr const char* kFirstWait = "初期タップウェイト";
constexpr const char* kChain = "連続タップ防止";
constexpr const char* kHighSpeed = "高速タップ防止";

// A collider of another kind than a box, to check that registration keeps it.
class SphereLike : public ComponentT<SphereLike, Collider> {
 public:
  std::optional<float> RaycastZ(float, float, float) const override { return std::nullopt; }
  Vec3 worldCenter() const override { return {}; }
};

// Pointer events go the real way: the queue, the EventSystem's ray cast (identity mapping, so
// screen = world x, y), then the pointer components. Cells are 10 × 10 boxes 20 units apart.
// A base of the fixture made before the engine, so that what the handlers record outlives them.
struct ClickCalls {
  Strings calls;
};

struct ClickFixture : ClickCalls, testsupport::EngineFixture {
  Node* systemNode = engine.scene().CreateRoot("EventSystem");
  EventSystem* system = systemNode->AddComponent<EventSystem>();

  Node* Cell(const std::string& name, int column) {
    Node* n = engine.scene().CreateRoot(name);
    n->transform().SetLocalPosition({20.0f * column, 0, 0});
    n->AddComponent<BoxCollider>()->SetSize({10, 10, 1});
    return n;
  }
  std::function<void()> Call(std::string what) {
    return [this, what] { calls.push_back(what); };
  }
  static void Send(PointerEvent::Kind kind, int column, int id = 0) {
    PointerInput::Enqueue({id, kind, {20.0f * column, 0}});
  }
  static void Tap(int column) {
    Send(PointerEvent::Down, column);
    Send(PointerEvent::Up, column);
  }
  // The activation wait of components registered now ends in the next frame's routines, so the
  // first frame whose events are accepted is the one after that.
  void Settle() { Frames(1); }
};

TEST_F(ClickFixture, SameIdReplacesAndNewIdsAppendInFirstRegistrationOrder) {
  Node* button = Cell("button", 0);
  L4_ClickEvent::SetOnClickEvent(button, Call("a"), true);
  L4_ClickEvent::SetOnClickEvent(button, Call("b"), true);
  L4_ClickEvent::SetOnClickEvent(&button->transform(), Call("c"), true, 7);
  L4_ClickEvent::SetOnClickEvent(button->transform(), Call("d"), true, 0);  // keeps id 0's place
  Settle();
  Tap(0);
  Frames(1);
  EXPECT_EQ(calls, (Strings{"d", "c"}));
  EXPECT_TRUE(warnings.empty());
}

TEST_F(ClickFixture, LatestRegistrationDecidesTheChainLockForAllCallbacks) {
  Node* lifted = Cell("lifted", 0);
  L4_ClickEvent::SetOnClickEvent(lifted, Call("lifted0"), false, 0);
  L4_ClickEvent::SetOnClickEvent(lifted, Call("lifted1"), true, 1);
  Node* locked = Cell("locked", 1);
  L4_ClickEvent::SetOnClickEvent(locked, Call("locked0"), true, 0);
  L4_ClickEvent::SetOnClickEvent(locked, Call("locked1"), false, 1);
  Settle();
  Tap(0);
  Tap(1);
  Frames(1);
  Frames(4);  // past the high-speed lock, well within the chain lock
  Tap(0);
  Tap(1);
  Frames(1);
  EXPECT_EQ(calls, (Strings{"lifted0", "lifted1", "locked0", "locked1", "lifted0", "lifted1"}));
  EXPECT_EQ(warnings, (Strings{kChain}));
}

TEST_F(ClickFixture, ChainLockDropsClicksForOneSecond) {
  Node* button = Cell("button", 0);
  L4_ClickEvent::SetOnClickEvent(button, Call("click"));
  Settle();
  Tap(0);
  Frames(1);  // accepted on frame 2
  Frames(59);
  Tap(0);
  Frames(1);  // frame 62: the lock's 1.0 s wait ends in this frame's routines, after the input
  EXPECT_EQ(calls, (Strings{"click"}));
  EXPECT_EQ(warnings, (Strings{kChain}));
  Tap(0);
  Frames(1);
  EXPECT_EQ(calls, (Strings{"click", "click"}));
}

TEST_F(ClickFixture, HighSpeedLockHoldsForThreeFramesPerComponent) {
  // Cells as the chart has them: press, enter and release, chained clicks allowed.
  std::vector<Node*> cells;
  for (int i = 0; i < 2; ++i) {
    Node* cell = Cell("cell" + std::to_string(i), i);
    L4_ClickEvent::SetOnPressEvent(cell, Call("press" + std::to_string(i)), true);
    L4_ClickEvent::SetOnEnterEvent(cell, Call("enter" + std::to_string(i)), true);
    L4_ClickEvent::SetOnReleaseEvent(cell, Call("release" + std::to_string(i)), true);
    cells.push_back(cell);
  }
  Settle();
  // One frame: enter and press on cell 0 (two components), enter on cell 1, back to cell 0
  // (its enter component is locked), and on to cell 1 again (locked too).
  Send(PointerEvent::Down, 0);
  Send(PointerEvent::Move, 1);
  Send(PointerEvent::Move, 0);
  Send(PointerEvent::Move, 1);
  Frames(1);
  EXPECT_EQ(calls, (Strings{"enter0", "press0", "enter1"}));
  EXPECT_EQ(warnings, (Strings{kHighSpeed, kHighSpeed}));
  // The lock still holds in the next three frames' input and is gone in the fourth.
  for (int frame = 1; frame <= 4; ++frame) {
    calls.clear();
    Send(PointerEvent::Move, 0);
    Send(PointerEvent::Move, 1);
    Frames(1);
    if (frame < 4)
      EXPECT_TRUE(calls.empty()) << frame;
    else
      EXPECT_EQ(calls, (Strings{"enter0", "enter1"}));
  }
  Send(PointerEvent::Up, 1);
  Frames(1);
  EXPECT_EQ(calls.back(), "release0");  // the release goes to the pressed cell
}

// Mend: a mouse hovering over cells with no button held arms no lock, so a stroke that crosses
// those cells again within three frames of the hover enters and leaves every one of them. Each
// path hovers from cell to cell, waits some frames, presses on the last hovered cell and strokes
// over the others.
TEST_F(ClickFixture, HoverBeforeAPressArmsNoLockForTheStroke) {
  struct Path {
    std::vector<int> hover;
    int framesBeforePress;
    std::vector<int> stroke;
  };
  const Path paths[] = {
      {{0, 1, 2, 3}, 0, {2, 1, 0}},  // hover and press in one frame
      {{0, 1, 2, 3}, 1, {2, 1, 0}}, {{0, 1, 2, 3}, 2, {2, 1, 0}},
      {{3, 2, 1, 0}, 0, {1, 2, 3}}, {{0, 1, 2, 1, 0}, 1, {1, 2, 3}},  // back and forth before the press
  };
  for (int i = 0; i < 4; ++i) {
    Node* cell = Cell("cell" + std::to_string(i), i);
    L4_ClickEvent::SetOnPressEvent(cell, Call("press" + std::to_string(i)), true);
    L4_ClickEvent::SetOnEnterEvent(cell, Call("enter" + std::to_string(i)), true);
    L4_ClickEvent::SetOnExitEvent(cell, Call("exit" + std::to_string(i)), true);
    L4_ClickEvent::SetOnReleaseEvent(cell, Call("release" + std::to_string(i)), true);
  }
  Settle();
  for (const Path& path : paths) {
    SCOPED_TRACE(::testing::PrintToString(path.hover) + " then " + ::testing::PrintToString(path.stroke));
    // Off the cells and past every lock of the previous path.
    Send(PointerEvent::Move, 10);
    Frames(5);
    calls.clear();
    warnings.clear();
    for (int column : path.hover) Send(PointerEvent::Move, column);
    if (path.framesBeforePress > 0) Frames(path.framesBeforePress);
    const int pressed = path.hover.back();
    Send(PointerEvent::Down, pressed);
    Strings expected{"press" + std::to_string(pressed)};
    int from = pressed;
    for (int column : path.stroke) {
      Send(PointerEvent::Move, column);
      expected.push_back("exit" + std::to_string(from));
      expected.push_back("enter" + std::to_string(column));
      from = column;
    }
    Send(PointerEvent::Up, from);
    expected.push_back("release" + std::to_string(pressed));
    Frames(1);
    const auto press = std::find(calls.begin(), calls.end(), expected.front());
    EXPECT_EQ(Strings(press, calls.end()), expected);
    EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
  }
}

TEST_F(ClickFixture, ActivationWaitIsTheOnlyWarningWhenLocksOverlap) {
  Node* button = Cell("button", 0);
  L4_ClickEvent::SetOnClickEvent(button, Call("click"));
  button->GetComponent<L4_OnPointerClick>()->antiChainClick = true;
  Tap(0);
  Frames(1);  // the activation wait ends in this frame's routines, after the input
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(warnings, (Strings{kFirstWait}));
}

TEST_F(ClickFixture, DeactivationClearsLocksAndReactivationWaitsAgain) {
  Node* button = Cell("button", 0);
  L4_ClickEvent::SetOnClickEvent(button, Call("click"));
  Settle();
  Tap(0);
  Frames(1);
  button->SetActive(false);
  button->SetActive(true);
  Tap(0);
  Frames(1);
  EXPECT_EQ(warnings, (Strings{kFirstWait}));
  Tap(0);
  Frames(1);  // well within the old chain lock's second
  EXPECT_EQ(calls, (Strings{"click", "click"}));
  EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(ClickFixture, ChangesDuringTheDispatchApplyFromTheNextEvent) {
  Node* button = Cell("button", 0);
  L4_ClickEvent::SetOnClickEvent(button, [this, button] {
    calls.push_back("first");
    L4_ClickEvent::SetOnClickEvent(button, Call("added"), true, 1);
    L4_ClickEvent::SetOnClickEvent(button, Call("replaced"), true, 2);
  });
  L4_ClickEvent::SetOnClickEvent(button, Call("old"), true, 2);
  Settle();
  Tap(0);
  Frames(1);
  EXPECT_EQ(calls, (Strings{"first", "old"}));
  Frames(4);
  calls.clear();
  button->GetComponent<L4_OnPointerClick>()->action.erase(
      button->GetComponent<L4_OnPointerClick>()->action.begin());
  Tap(0);
  Frames(1);
  EXPECT_EQ(calls, (Strings{"replaced", "added"}));
}

TEST_F(ClickFixture, RegistrationAddsOneBoxAndOneComponentAndKeepsExistingColliders) {
  Node* plain = engine.scene().CreateRoot("plain");
  L4_ClickEvent::SetOnPressEvent(plain, Call("a"));
  L4_ClickEvent::SetOnPressEvent(plain, Call("b"), false, 1);
  L4_ClickEvent::SetOnClickEvent(plain, Call("c"));
  auto count = [](Node* n, auto pred) {
    int k = 0;
    for (auto& c : n->components()) k += pred(c.get()) ? 1 : 0;
    return k;
  };
  EXPECT_EQ(count(plain, [](Component* c) { return dynamic_cast<BoxCollider*>(c) != nullptr; }), 1);
  EXPECT_EQ(count(plain, [](Component* c) { return dynamic_cast<L4_OnPointerPress*>(c) != nullptr; }), 1);
  EXPECT_EQ(plain->GetComponent<BoxCollider>()->size(), (Vec3{1, 1, 1}));  // no sprite: unit box

  Node* sized = Cell("sized", 0);
  L4_ClickEvent::SetOnClickEvent(sized, Call("x"));
  EXPECT_EQ(sized->GetComponent<BoxCollider>()->size(), (Vec3{10, 10, 1}));
  Node* other = engine.scene().CreateRoot("other");
  other->AddComponent<SphereLike>();
  L4_ClickEvent::SetOnClickEvent(other, Call("y"));
  EXPECT_EQ(other->GetComponent<BoxCollider>(), nullptr);
}

TEST_F(ClickFixture, FailingCallbackStopsTheRestButKeepsTheLocks) {
  Node* button = Cell("button", 0);
  L4_ClickEvent::SetOnClickEvent(button, [] { throw std::runtime_error("broken"); });
  L4_ClickEvent::SetOnClickEvent(button, Call("after"), false, 1);
  Settle();
  Tap(0);
  Frames(1);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(errors.size(), 1u);
  Tap(0);
  Frames(1);
  EXPECT_EQ(warnings, (Strings{kChain}));
}

TEST_F(ClickFixture, CopiesKeepTheChainSettingButNoCallbacksOrLocks) {
  Node* button = Cell("button", 0);
  L4_ClickEvent::SetOnClickEvent(button, Call("original"), true);
  Settle();
  Tap(0);
  Frames(1);
  Node* copy = Instantiate(*button);
  auto* copied = copy->GetComponent<L4_OnPointerClick>();
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->enableChainClick);
  EXPECT_TRUE(copied->action.empty());
  EXPECT_FALSE(copied->antiChainClick);
}

TEST_F(ClickFixture, ComponentsAreRegisteredByName) {
  engine::RegisterInputComponents();
  RegisterInteractionComponents();
  for (const char* name :
       {"L4_OnPointerClick", "L4_OnPointerPress", "L4_OnPointerUp", "L4_OnPointerEnter", "L4_OnPointerExit",
        "L4_TaskComponent", "BoxCollider", "EventSystem", "StandaloneInputModule", "PhysicsRaycaster"})
    EXPECT_NE(ComponentRegistry::Create(name), nullptr) << name;
  auto type = ComponentRegistry::Find("L4_OnPointerPress");
  ASSERT_TRUE(type);
  auto component = type->factory();
  type->FindProperty("enableChainClick")->set(*component, PropertyValue{true});
  EXPECT_TRUE(static_cast<L4_OnPointerPress&>(*component).enableChainClick);
}

}  // namespace
