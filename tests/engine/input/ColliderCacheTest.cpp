// The EventSystem's ray cast keeps the colliders' world boxes between casts. These tests edit
// the scene in every way that moves, resizes, hides or removes a collider, with casts in
// between, and check that the kept boxes never answer for an old scene.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/input/BoxCollider.h"
#include "engine/input/EventSystem.h"
#include "engine/input/PhysicsRaycaster.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The scene has no camera, so the points passed to a cast are world x and y directly. The engine
// is declared first because the initialiser of system uses it.
struct ColliderCache : ::testing::Test {
  Engine engine;
  EventSystem* system = engine.scene().CreateRoot("EventSystem")->AddComponent<EventSystem>();

  // The position is local to the parent when there is one. The box reaches 5 units from its centre
  // in x and y, before any scale or rotation above it.
  Node* Cell(Node* parent, const std::string& name, Vec3 at) {
    Node* n = parent ? parent->AddChild(name) : engine.scene().CreateRoot(name);
    n->transform().SetLocalPosition(at);
    n->AddComponent<BoxCollider>()->SetSize({10, 10, 1});
    return n;
  }
  // Gives the name of the frontmost hit, or "-" when nothing is hit.
  std::string HitAt(float x, float y) const {
    auto hit = system->Raycast({x, y});
    return hit ? hit->node->name() : "-";
  }
};

TEST_F(ColliderCache, EditsAfterACastMoveTheHits) {
  Node* root = engine.scene().CreateRoot("root");
  Node* row = root->AddChild("row");
  Node* cell = Cell(row, "cell", {0, 0, 0});
  Node* other = engine.scene().CreateRoot("other");
  other->transform().SetLocalPosition({200, 0, 0});
  // Each step edits the scene after a cast filled the kept boxes, then probes points where the
  // edit must (and must no longer) hit.
  struct Probe {
    float x, y;
    const char* expected;
  };
  // Steps build on each other: each one starts from the scene the earlier ones left, so reordering
  // or removing one changes the points that later probes must use.
  struct Step {
    const char* name;
    std::function<void()> change;
    std::vector<Probe> probes;
  };
  // Declared outside the steps because one step creates the copy and later ones hide and show it
  // through the same captured variable.
  Node* copy = nullptr;
  const Step steps[] = {
      {"start", [] {}, {{0, 0, "cell"}, {4, 4, "cell"}, {6, 0, "-"}}},
      {"root moved",
       [&] {
         root->transform().SetLocalPosition({100, 0, 0});
       },
       {{100, 0, "cell"}, {0, 0, "-"}}},
      {"middle scaled",
       [&] {
         // The half width of 5 becomes 15 around x = 100, so the right edge lies at 115, between
         // the two probes.
         row->transform().SetLocalScale({3, 1, 1});
       },
       {{114, 0, "cell"}, {116, 0, "-"}}},
      {"box resized",
       [&] {
         // The row's scale still applies: a half width of 1 becomes 3, which puts the right edge
         // at 103.
         cell->GetComponent<BoxCollider>()->SetSize({2, 2, 1});
       },
       {{102, 0, "cell"}, {104, 0, "-"}}},
      {"box recentred",
       [&] {
         cell->GetComponent<BoxCollider>()->SetCenter({0, 10, 0});
       },
       {{100, 10, "cell"}, {100, 0, "-"}}},
      {"leaf moved under a moved root", [&] { cell->SetParent(other); }, {{200, 10, "cell"}, {100, 10, "-"}}},
      {"rotated",
       [&] {
         // The box centre is (0, 10) from the node, and a quarter turn takes that to (-10, 0),
         // hence the hit at x = 190.
         other->transform().SetLocalRotation(Quat::AxisAngle({0, 0, 1}, 90));
       },
       {{190, 0, "cell"}, {200, 10, "-"}}},
      {"unrotated", [&] { other->transform().SetLocalRotation({}); }, {{200, 10, "cell"}, {190, 0, "-"}}},
      {"copy under a moved parent",
       [&] {
         // The copy keeps the box centre of (0, 10), so under the moved root it lies at y = 310.
         // The original stays at (200, 10) under other.
         root->transform().SetLocalPosition({0, 300, 0});
         copy = Instantiate(*cell, row);
         copy->SetName("copy");
       },
       {{0, 310, "copy"}, {200, 10, "cell"}}},
      {"hidden", [&] { copy->SetActive(false); }, {{0, 310, "-"}}},
      {"shown after a move",
       [&] {
         // Moved while the copy is hidden, so its box must be brought up to date when it is shown:
         // 300 - 50 + 10 = 260.
         row->transform().SetLocalPosition({0, -50, 0});
         copy->SetActive(true);
       },
       {{0, 260, "copy"}, {0, 310, "-"}}},
      {"nearer box opened over it",
       [&] {
         // A smaller z is nearer, so at -100 this box wins over the copy at 0. Destroying it in
         // the next step must uncover the copy at once, as no frame is run here.
         Cell(nullptr, "popup", {0, 260, -100});
       },
       {{0, 260, "popup"}}},
      {"destroyed", [&] { Destroy(engine.scene().FindRoot("popup")); }, {{0, 260, "copy"}}},
      {"flattened",
       [&] {
         // A zero scale leaves the box without width, and it must not be hit even at its centre.
         row->transform().SetLocalScale({0, 1, 1});
       },
       {{0, 260, "-"}}},
  };
  for (const Step& step : steps) {
    step.change();
    for (const Probe& p : step.probes)
      EXPECT_EQ(HitAt(p.x, p.y), p.expected) << step.name << " at " << p.x << "," << p.y;
  }
}

// Random edits with casts in between: the kept boxes answer exactly as asking every collider
// afresh does (PhysicsRaycaster's own cast), hits and their order included.
TEST_F(ColliderCache, RandomEditsAgreeWithACastThatKeepsNothing) {
  // The fixed seed repeats the same sequence from run to run, so a round named in a failure can be
  // reached again.
  std::mt19937 rng(777);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  // The upper bound is inclusive, hence n - 1. With n = 0 it would wrap round to a huge index, so
  // callers must pass a count above zero.
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  std::vector<Node*> groups;
  std::vector<Ref<Node>> cells;  // destroyed ones are freed by the frame steps
  for (int g = 0; g < 4; ++g) {
    Node* group = engine.scene().CreateRoot("G" + std::to_string(g));
    group->transform().SetLocalPosition({uniform(-50, 50), uniform(-50, 50), 0});
    groups.push_back(group);
    for (int i = 0; i < 10; ++i) {
      // Each group keeps exactly ten rows and cells only ever hang under rows, which is what makes
      // child(0), child(pick(10)) and cell->parent() below valid.
      Node* row = group->AddChild("row");
      cells.push_back(Cell(row, "c" + std::to_string(cells.size()),
                           {uniform(-40, 40), uniform(-40, 40), uniform(-5, 5)}));
    }
  }
  // Hidden cells are included, so they can be edited and shown again. The raw pointers hold only
  // until a frame step frees nodes, so the list is built anew after each possible step.
  auto live = [&] {
    std::vector<Node*> out;
    for (const Ref<Node>& c : cells)
      if (c && !c->isDestroyed()) out.push_back(c.get());
    return out;
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<Node*> alive = live();
    Node* cell = alive[pick(alive.size())];
    Node* group = groups[pick(groups.size())];
    switch (pick(9)) {
      case 0:
        group->transform().SetLocalPosition({uniform(-50, 50), uniform(-50, 50), uniform(-5, 5)});
        break;
      case 1: cell->parent()->transform().SetLocalScale({uniform(0.5f, 2), uniform(0.5f, 2), 1}); break;
      case 2:
        group->transform().SetLocalRotation(pick(2) ? Quat{} : Quat::AxisAngle({0, 0, 1}, uniform(-60, 60)));
        break;
      case 3: cell->GetComponent<BoxCollider>()->SetSize({uniform(2, 20), uniform(2, 20), 1}); break;
      case 4: cell->GetComponent<BoxCollider>()->SetCenter({uniform(-3, 3), uniform(-3, 3), 0}); break;
      case 5: cell->SetActive(!cell->activeSelf()); break;
      case 6: cell->SetParent(groups[pick(groups.size())]->child(0), pick(2) == 0); break;
      case 7:
        // The list keeps entries for destroyed cells too, so this limits the run to 40 copies on
        // top of the first 40 cells.
        if (cells.size() < 80) {
          Node* copy = Instantiate(*cell, groups[pick(groups.size())]->child(pick(10)));
          copy->SetName("c" + std::to_string(cells.size()));
          cells.push_back(copy);
        }
        break;
      case 8:
        // Destroying only from 11 up leaves at least ten live cells, so pick never gets an empty
        // list.
        if (alive.size() > 10) Destroy(cell);
        break;
    }
    if (pick(4) == 0) engine.Step(kFrame);  // frees what was destroyed
    alive = live();
    for (int probe = 0; probe < 8; ++probe) {
      Vec2 at{uniform(-100, 100), uniform(-100, 100)};
      // Every other probe aims at the centre of a live cell, since random points alone could miss
      // often. That cell may be hidden, and then both casts must leave it out.
      if (probe % 2 == 0) {
        const Vec3 c = alive[pick(alive.size())]->GetComponent<BoxCollider>()->worldCenter();
        at = {c.x, c.y};
      }
      const auto kept = system->RaycastAll(at);
      const auto fresh = PhysicsRaycaster::RaycastIdentity(at);
      ASSERT_EQ(kept.size(), fresh.size()) << "round " << round << " at " << at.x << "," << at.y;
      for (size_t i = 0; i < kept.size(); ++i) {
        ASSERT_EQ(kept[i].collider, fresh[i].collider) << "round " << round << " hit " << i;
        // Compared exactly, with no tolerance: a kept box must give the very same depth as a fresh
        // one.
        ASSERT_EQ(kept[i].z, fresh[i].z) << "round " << round << " hit " << i;
        // Agreement alone would not notice both casts returning a destroyed or hidden node, so
        // each hit is also checked by itself.
        ASSERT_FALSE(kept[i].node->isDestroyed());
        ASSERT_TRUE(kept[i].node->activeInHierarchy());
      }
    }
  }
}

}  // namespace
