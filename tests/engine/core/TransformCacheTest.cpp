// Transforms keep their world matrices between queries. These tests change local values and
// parents in every way the engine offers, with caches filled in between, and compare each
// node's world matrix with one composed afresh from the local values up the chain.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"

using namespace engine;

namespace {

// The world matrix composed from scratch, root first, the way the engine defines it.
Mat4 ComposedWorld(const Node& node) {
  std::vector<const Node*> chain;
  for (const Node* n = &node; n; n = n->parent()) chain.push_back(n);
  Mat4 world;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Transform& t = (*it)->transform();
    world = world * Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
  }
  return world;
}

bool ChainUnrotated(const Node& node) {
  for (const Node* n = &node; n; n = n->parent()) {
    const Quat& q = n->transform().localRotation();
    if (q.x != 0 || q.y != 0 || q.z != 0) return false;
  }
  return true;
}

void Collect(Node* node, std::vector<Node*>& out) {
  out.push_back(node);
  for (size_t i = 0; i < node->childCount(); ++i) Collect(node->child(i), out);
}

std::vector<Node*> AllNodes(Scene& scene, const std::vector<Node*>& roots) {
  std::vector<Node*> all;
  for (Node* root : roots)
    if (!root->parent() && root->scene() == &scene) Collect(root, all);
  return all;
}

// Every node's kept matrix equals the composed one, bit for bit (same products in the same
// order), and its world position and axis-aligned flag agree.
void ExpectFresh(const std::vector<Node*>& nodes, const std::string& step) {
  for (Node* n : nodes) {
    const Mat4 expected = ComposedWorld(*n);
    const Mat4 kept = n->transform().LocalToWorld();
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r)
        ASSERT_EQ(kept.m[c][r], expected.m[c][r])
            << step << ": " << n->Path() << " m[" << c << "][" << r << "]";
    const Vec3 p = n->transform().position();
    ASSERT_EQ(p.x, expected.m[3][0]) << step << ": " << n->Path();
    ASSERT_EQ(p.y, expected.m[3][1]) << step << ": " << n->Path();
    ASSERT_EQ(p.z, expected.m[3][2]) << step << ": " << n->Path();
    ASSERT_EQ(n->transform().worldAxisAligned(), ChainUnrotated(*n)) << step << ": " << n->Path();
  }
}

TEST(TransformCache, EveryKindOfChangeReachesTheWholeSubtree) {
  Engine engine;
  Scene& scene = engine.scene();
  Node* a = scene.CreateRoot("A");
  Node* b = a->AddChild("B");
  Node* c = b->AddChild("C");
  Node* e = a->AddChild("E");
  Node* d = scene.CreateRoot("D");
  a->transform().SetLocalPosition({10, 0, 0});
  b->transform().SetLocalScale({2, 2, 1});
  c->transform().SetLocalPosition({1, 2, 3});
  e->transform().SetLocalPosition({0, -4, 0});
  d->transform().SetLocalPosition({-50, 7, 0});
  d->transform().SetLocalRotation(Quat::AxisAngle({0, 0, 1}, 30));
  // A detached template, asked for its world values while it is its own root.
  std::unique_ptr<Node> detached = Node::CreateDetached("T");
  Node* t1 = detached->AddChild("T1");
  detached->transform().SetLocalPosition({5, 5, 0});
  t1->transform().SetLocalPosition({1, 0, 0});
  ASSERT_EQ(t1->transform().position(), (Vec3{6, 5, 0}));
  std::vector<Node*> roots{a, d};

  struct Step {
    const char* name;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"root moved",
       [&] {
         a->transform().SetLocalPosition({20, 1, 0});
       }},
      {"root scaled",
       [&] {
         a->transform().SetLocalScale({0.5f, 3, 1});
       }},
      {"middle rotated",
       [&] {
         b->transform().SetLocalRotation(Quat::AxisAngle({0, 0, 1}, 90));
       }},
      {"middle unrotated", [&] { b->transform().SetLocalRotation({}); }},
      {"leaf placed in world",
       [&] {
         c->transform().SetPosition({-3, 8, 1});
       }},
      {"middle turned in world",
       [&] {
         b->transform().SetRotation(Quat::AxisAngle({0, 0, 1}, -20));
       }},
      {"leaf moved under a rotated root", [&] { c->SetParent(d); }},
      {"leaf back, keeping its world place", [&] { c->SetParent(a, true); }},
      {"middle made a root", [&] { b->SetParent(nullptr); }},
      {"root moved under a root", [&] { b->SetParent(d, true); }},
      {"detached tree adopted", [&] { e->AdoptChild(std::move(detached)); }},
      {"parent moved after adoption",
       [&] {
         e->transform().SetLocalPosition({0, 9, -2});
       }},
      {"copy under a moved parent", [&] { Instantiate(*e, d); }},
      {"copy keeping the world place", [&] { Instantiate(*c, b, true); }},
      {"copy as a root", [&] { roots.push_back(Instantiate(*b)); }},
      {"root moved after the copies",
       [&] {
         d->transform().SetLocalPosition({0, 0, 4});
       }},
  };
  ExpectFresh(AllNodes(scene, roots), "start");
  for (const Step& step : steps) {
    step.change();
    ExpectFresh(AllNodes(scene, roots), step.name);
  }
}

// Random edits with partial queries in between: some nodes are fresh and some stale when the
// next edit comes, which is where a mark that stops too early would leave a stale matrix.
TEST(TransformCache, RandomEditsAndQueriesMatchMatricesComposedAfresh) {
  Engine engine;
  Scene& scene = engine.scene();
  std::mt19937 rng(12345);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  std::vector<Node*> roots;
  for (int i = 0; i < 3; ++i) roots.push_back(scene.CreateRoot("R" + std::to_string(i)));
  for (int i = 0; i < 30; ++i) {
    std::vector<Node*> all = AllNodes(scene, roots);
    all[pick(all.size())]->AddChild("N" + std::to_string(i));
  }
  auto isUnder = [](const Node* n, const Node* ancestor) {
    for (; n; n = n->parent())
      if (n == ancestor) return true;
    return false;
  };
  for (int round = 0; round < 400; ++round) {
    std::vector<Node*> all = AllNodes(scene, roots);
    Node* n = all[pick(all.size())];
    std::string what;
    switch (pick(7)) {
      case 0:
        n->transform().SetLocalPosition({uniform(-100, 100), uniform(-100, 100), uniform(-10, 10)});
        what = "position";
        break;
      case 1:
        n->transform().SetLocalScale({uniform(0.25f, 3), uniform(0.25f, 3), 1});
        what = "scale";
        break;
      case 2:
        // Mostly no rotation, as in the app, so that axis-aligned chains come and go.
        n->transform().SetLocalRotation(pick(3) == 0 ? Quat::AxisAngle({0, 0, 1}, uniform(-90, 90)) : Quat{});
        what = "rotation";
        break;
      case 3:
        n->transform().SetPosition({uniform(-100, 100), uniform(-100, 100), 0});
        what = "world position";
        break;
      case 4: {
        Node* target = all[pick(all.size())];
        if (isUnder(target, n)) break;
        const bool keep = pick(2) == 0;
        if (target == n->parent()) {
          if (!n->parent()) break;
          n->SetParent(nullptr, keep);
          roots.push_back(n);
        } else {
          n->SetParent(target, keep);
        }
        what = keep ? "reparent keeping world" : "reparent";
        break;
      }
      case 5:
        if (all.size() < 80) Instantiate(*n, all[pick(all.size())], pick(2) == 0);
        what = "instantiate";
        break;
      case 6: what = "query only"; break;
    }
    // Query a few nodes only, then check everything every few rounds.
    all = AllNodes(scene, roots);
    for (int q = 0; q < 3; ++q) (void)all[pick(all.size())]->transform().position();
    if (round % 5 == 4) ExpectFresh(all, "round " + std::to_string(round) + " after " + what);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
