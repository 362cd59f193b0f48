#include "engine/input/PhysicsRaycaster.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/input/Collider.h"
#include "engine/input/PointerCamera.h"
#include "engine/input/WorldTransformCache.h"

namespace engine {
namespace {

struct RaycasterSet {
  std::vector<PhysicsRaycaster*> enabled;  // in the order they were enabled
};

}  // namespace

PhysicsRaycaster* PhysicsRaycaster::Main() {
  auto& set = Engine::Current().Statics<RaycasterSet>();
  return set.enabled.empty() ? nullptr : set.enabled.front();
}

void PhysicsRaycaster::OnEnable() { Engine::Current().Statics<RaycasterSet>().enabled.push_back(this); }

void PhysicsRaycaster::OnDisable() { std::erase(Engine::Current().Statics<RaycasterSet>().enabled, this); }

const PointerCamera* PhysicsRaycaster::FindCamera() const {
  for (auto& component : node().components())
    if (auto* camera = dynamic_cast<const PointerCamera*>(component.get())) return camera;
  return nullptr;
}

Vec3 PhysicsRaycaster::ScreenToWorld(Vec2 screenPx) const {
  if (const PointerCamera* camera = FindCamera()) return camera->ScreenToWorld(screenPx);
  return {screenPx.x, screenPx.y, -std::numeric_limits<float>::infinity()};
}

std::vector<RaycastHit> PhysicsRaycaster::Raycast(Vec2 screenPx) const {
  return RaycastFrom(ScreenToWorld(screenPx));
}

std::vector<RaycastHit> PhysicsRaycaster::RaycastIdentity(Vec2 screenPx) {
  return RaycastFrom({screenPx.x, screenPx.y, -std::numeric_limits<float>::infinity()});
}

std::vector<RaycastHit> PhysicsRaycaster::RaycastFrom(Vec3 origin) {
  std::vector<RaycastHit> hits;
  WorldTransformCache world;
  for (Collider* collider : Collider::Enabled()) {
    Node& node = collider->node();
    // Destroy marks a node at once but frees it at the end of the frame: it is gone for input.
    if (node.isDestroyed()) continue;
    if (auto z = collider->RaycastZ(origin.x, origin.y, origin.z, world))
      hits.push_back({collider, &node, {origin.x, origin.y, *z}, *z, collider->enableOrder()});
  }
  std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    if (a.z != b.z) return a.z < b.z;
    return a.enableOrder > b.enableOrder;
  });
  return hits;
}

}  // namespace engine
