/*
 * Turns a screen position into a world ray origin, using the camera found on the raycaster's own
 * node, and leaves the hit test to Collider. Enabled raycasters are kept in a per-engine list that
 * enabling and disabling maintain, and the front one serves as the main raycaster.
 */
#include "engine/input/PhysicsRaycaster.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/input/Collider.h"
#include "engine/input/PointerCamera.h"

namespace engine {
namespace {

struct RaycasterSet {
  std::vector<PhysicsRaycaster*> enabled;  // in the order they were enabled
};

}  // namespace

// When the front raycaster is disabled the next oldest takes over; one enabled again rejoins at
// the back.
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
  // Starting at minus infinity puts no collider behind the origin, whatever its z.
  return {screenPx.x, screenPx.y, -std::numeric_limits<float>::infinity()};
}

std::vector<RaycastHit> PhysicsRaycaster::Raycast(Vec2 screenPx) const {
  return RaycastFrom(ScreenToWorld(screenPx));
}

std::vector<RaycastHit> PhysicsRaycaster::RaycastIdentity(Vec2 screenPx) {
  return Collider::RaycastAllUncached({screenPx.x, screenPx.y, -std::numeric_limits<float>::infinity()});
}

std::vector<RaycastHit> PhysicsRaycaster::RaycastFrom(Vec3 origin) { return Collider::RaycastAll(origin); }

}  // namespace engine
