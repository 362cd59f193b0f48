/*
 * Puts small node trees through activation, destruction, copying, reparenting and scene unloading,
 * and checks the effect on nodes and components. Recorder components write their lifecycle calls
 * into the journal of NodeFixture, so a test can compare the exact calls and their order. Changes
 * of activation show up in the journal at once, while Start and the freeing of destroyed nodes
 * wait for engine.Step, so a test must step a frame before it checks those.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Records its lifecycle calls into a shared journal.
class Recorder : public ComponentT<Recorder> {
 public:
  std::vector<std::string>* journal = nullptr;
  std::string tag = "r";
  int value = 0;

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  // Makes entries such as "c:Awake" for the tag "c". Without a journal the call is dropped, so a
  // Recorder needs its journal before it wakes or its Awake goes unseen.
  void Note(const char* what) {
    if (journal) journal->push_back(tag + ":" + what);
  }
};

struct NodeFixture : ::testing::Test {
  Engine engine;
  std::vector<std::string> journal;
  Recorder* Attach(Node* node, std::string tag) {
    // Added inactive first so that the journal and tag are set before the lifecycle starts.
    bool was = node->activeSelf();
    node->SetActive(false);
    auto* r = node->AddComponent<Recorder>();
    r->journal = &journal;
    r->tag = std::move(tag);
    // If the node was active and its ancestors are too, Awake and OnEnable run inside this call,
    // so both are in the journal when Attach returns.
    node->SetActive(was);
    return r;
  }
};

TEST_F(NodeFixture, LifecycleMomentsFollowActiveInHierarchy) {
  Node* root = engine.scene().CreateRoot("root");
  Node* child = root->AddChild("child");
  Attach(child, "c");
  EXPECT_EQ(journal, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
  engine.Step(kFrame);
  EXPECT_EQ(journal.back(), "c:Start");
  journal.clear();

  root->SetActive(false);  // the ancestor turns the child off
  EXPECT_EQ(journal, (std::vector<std::string>{"c:OnDisable"}));
  // The child is already off through root, so only its own flag changes and no second OnDisable is
  // noted.
  child->SetActive(false);
  root->SetActive(true);  // still off by itself: nothing
  EXPECT_EQ(journal.size(), 1u);
  child->SetActive(true);
  EXPECT_EQ(journal.back(), "c:OnEnable");
  engine.Step(kFrame);
  EXPECT_EQ(journal.back(), "c:OnEnable") << "Start runs once only";
}

TEST_F(NodeFixture, ComponentOnInactiveNodeWakesWhenActivated) {
  Node* root = engine.scene().CreateRoot("root");
  root->SetActive(false);
  auto* r = root->AddComponent<Recorder>();
  r->journal = &journal;
  engine.Step(kFrame);
  EXPECT_TRUE(journal.empty());
  root->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  engine.Step(kFrame);
  EXPECT_EQ(journal.back(), "r:Start");
}

TEST_F(NodeFixture, DestroyedNodeIsFoundUntilTheEndOfTheFrame) {
  Node* root = engine.scene().CreateRoot("root");
  Node* child = root->AddChild("child");
  Node* grandchild = child->AddChild("leaf");
  Attach(grandchild, "g");
  Ref<Node> childRef(child), leafRef(grandchild);
  Ref<Component> compRef(grandchild->GetComponent<Recorder>());
  journal.clear();

  // Destroy only marks the node: pointers, paths and Refs keep working, and no lifecycle call runs
  // until the step below.
  Destroy(child);
  EXPECT_EQ(root->Find("child/leaf"), grandchild);
  EXPECT_TRUE(childRef);
  EXPECT_TRUE(child->isDestroyed());
  EXPECT_TRUE(journal.empty());

  engine.Step(kFrame);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(leafRef);
  EXPECT_FALSE(compRef);
  EXPECT_EQ(root->Find("child"), nullptr);
  EXPECT_EQ(root->childCount(), 0u);
  // Start was still pending when the node was destroyed, and the frame runs it before the nodes
  // are freed at its end.
  EXPECT_EQ(journal, (std::vector<std::string>{"g:Start", "g:OnDisable", "g:OnDestroy"}));
}

// A component that destroys its siblings while the engine walks them.
class Destroyer : public ComponentT<Destroyer> {
 protected:
  // Destroyed children stay in the parent's list until the end of the frame, so the index skips
  // none and reaches this component's own node too. The new child is added after the loop, so this
  // Start spares it, but a sibling's later Start destroys it.
  void Start() override {
    Node* parent = node().parent();
    for (size_t i = 0; i < parent->childCount(); ++i) Destroy(parent->child(i));
    parent->AddChild("late");
  }
};

TEST_F(NodeFixture, TreeEditsDuringAWalkAreSafe) {
  Node* root = engine.scene().CreateRoot("root");
  for (int i = 0; i < 5; ++i) {
    Node* n = root->AddChild("n" + std::to_string(i));
    n->AddComponent<Destroyer>();
  }
  engine.Step(kFrame);  // every Start destroys all siblings and adds one
  engine.Step(kFrame);
  for (size_t i = 0; i < root->childCount(); ++i) EXPECT_EQ(root->child(i)->name(), "late");
}

TEST_F(NodeFixture, FindResolvesPathsOfChildNames) {
  Node* root = engine.scene().CreateRoot("Layout");
  Node* table = root->AddChild("Table");
  Node* parent = table->AddChild("Parent");
  Node* aks = parent->AddChild("AKs");
  aks->SetActive(false);
  EXPECT_EQ(root->Find("Table/Parent/AKs"), aks) << "inactive nodes are found by path";
  EXPECT_EQ(root->Find(""), root);
  EXPECT_EQ(root->Find("Table/Nope"), nullptr);
  // A scene path begins with the root's name, while a node's Find begins with its children.
  // FindRoot looks at roots alone, so it does not find Table.
  EXPECT_EQ(engine.scene().Find("Layout/Table/Parent"), parent);
  EXPECT_EQ(engine.scene().FindRoot("Table"), nullptr);
  EXPECT_EQ(aks->Path(), "Layout/Table/Parent/AKs");
}

TEST_F(NodeFixture, InstantiateCopiesTreeAndComponents) {
  Node* root = engine.scene().CreateRoot("root");
  Node* tmpl = root->AddChild("Base");
  Node* sub = tmpl->AddChild("Bar");
  sub->AddChild("Tip");
  auto* r = Attach(sub, "orig");
  r->value = 42;
  tmpl->transform().SetLocalPosition({10, 20, 0});
  tmpl->SetActive(false);
  journal.clear();

  Node* copy = Instantiate(*tmpl, root);
  EXPECT_EQ(copy->name(), "Base");
  EXPECT_FALSE(copy->activeSelf());
  ASSERT_NE(copy->Find("Bar/Tip"), nullptr);
  auto* cr = copy->Find("Bar")->GetComponent<Recorder>();
  ASSERT_NE(cr, nullptr);
  EXPECT_NE(cr, r);
  EXPECT_EQ(cr->value, 42);
  EXPECT_EQ(&cr->node(), copy->Find("Bar"));
  EXPECT_TRUE(journal.empty()) << "a copy of an inactive template sleeps";

  copy->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"orig:Awake", "orig:OnEnable"}));
  tmpl->SetActive(true);
  journal.clear();
  Node* active = Instantiate(*tmpl, root);
  EXPECT_TRUE(active->activeInHierarchy());
  // Awake already carries the copied tag, so Instantiate must fill in the fields before it wakes
  // an active copy.
  EXPECT_EQ(journal, (std::vector<std::string>{"orig:Awake", "orig:OnEnable"}));
}

TEST_F(NodeFixture, InstantiateKeepsWorldTransformWhenAsked) {
  Node* a = engine.scene().CreateRoot("a");
  a->transform().SetLocalRotation(Quat::FromEuler(0, 0, 30));
  a->transform().SetLocalPosition({100, 0, 0});
  Node* item = a->AddChild("item");
  item->transform().SetLocalPosition({5, 0, 0});
  Node* b = engine.scene().CreateRoot("b");
  // The scale and rotation of b would shift and turn a child that merely took over item's local
  // values, so kept needs local values of its own.
  b->transform().SetLocalScale({2, 2, 2});
  b->transform().SetLocalRotation(Quat::FromEuler(0, 0, -45));

  Node* kept = Instantiate(*item, b, /*worldPositionStays=*/true);
  Vec3 p0 = item->transform().position(), p1 = kept->transform().position();
  EXPECT_NEAR(p0.x, p1.x, 1e-3);
  EXPECT_NEAR(p0.y, p1.y, 1e-3);
  Quat q0 = item->transform().rotation(), q1 = kept->transform().rotation();
  // q and -q are the same rotation, so the sign of the dot product is dropped; its size is 1 for
  // equal unit quaternions.
  EXPECT_NEAR(std::abs(q0.w * q1.w + q0.x * q1.x + q0.y * q1.y + q0.z * q1.z), 1.0, 1e-5);

  Node* local = Instantiate(*item, b);
  EXPECT_EQ(local->transform().localPosition(), (Vec3{5, 0, 0}));
}

TEST_F(NodeFixture, ReparentingUpdatesActivation) {
  Node* on = engine.scene().CreateRoot("on");
  Node* off = engine.scene().CreateRoot("off");
  off->SetActive(false);
  Node* n = on->AddChild("n");
  Attach(n, "n");
  journal.clear();
  // The node's own flag stays on throughout. The inactive parent alone turns it off, so moving it
  // to the top level enables it again.
  n->SetParent(off);
  EXPECT_EQ(journal, (std::vector<std::string>{"n:OnDisable"}));
  n->SetParent(nullptr);
  EXPECT_EQ(journal.back(), "n:OnEnable");
  EXPECT_EQ(engine.scene().FindRoot("n"), n);
}

TEST_F(NodeFixture, SceneUnloadKeepsMarkedRoots) {
  Node* keep = engine.scene().CreateRoot("keep");
  keep->SetKeepAcrossSceneLoads(true);
  engine.scene().CreateRoot("drop");
  engine.scene().UnloadRoots();
  // The marked root must outlast both the unload and a frame, by which time the other one must be
  // gone.
  engine.Step(kFrame);
  EXPECT_EQ(engine.scene().rootCount(), 1u);
  EXPECT_EQ(engine.scene().root(0), keep);
}

struct Counter {
  int value = 0;
};

TEST(EngineStatics, BelongToTheRunningEngine) {
  {
    Engine e;
    e.Statics<Counter>().value = 5;
    EXPECT_EQ(Engine::Current().Statics<Counter>().value, 5);
  }
  // The first engine is gone before this one is made. A Counter kept for the whole process would
  // still read 5 here.
  Engine fresh;
  EXPECT_EQ(fresh.Statics<Counter>().value, 0);
}

}  // namespace
