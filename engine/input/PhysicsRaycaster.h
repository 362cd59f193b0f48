#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/RaycastHit.h"

namespace engine {

class PointerCamera;

// Casts pointer rays from the camera on its own node against the enabled colliders. The ray is
// orthographic, along +z from the camera's near plane. Without a PointerCamera on the node the
// screen position is taken as world x and y, and the ray runs through all z.
class PhysicsRaycaster : public ComponentT<PhysicsRaycaster> {
 public:
  // Every collider the ray meets, nearest first. Nearest means the smallest world z at which
  // the ray enters the collider (the near face of a box); on equal z the collider enabled
  // last comes first, as it is usually the one opened over the others.
  std::vector<RaycastHit> Raycast(Vec2 screenPx) const;
  // The world point the ray starts from (z = -infinity without a camera).
  Vec3 ScreenToWorld(Vec2 screenPx) const;

  // The same without any camera (world (x, y) = screen (x, y), all z) and without the kept
  // world boxes: Collider::RaycastAllUncached, the reference the collider cache tests compare
  // the kept boxes with.
  static std::vector<RaycastHit> RaycastIdentity(Vec2 screenPx);
  // Casts from a world point along +z, from its z on (Collider::RaycastAll).
  static std::vector<RaycastHit> RaycastFrom(Vec3 origin);

  // The first enabled raycaster, or null.
  static PhysicsRaycaster* Main();

  const char* TypeName() const override { return "PhysicsRaycaster"; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  const PointerCamera* FindCamera() const;
};

}  // namespace engine
