#pragma once

#include "engine/core/Math.h"

namespace engine {

// The screen-to-world mapping of a camera, as the pointer ray cast needs it. The renderer's
// camera implements it; a PhysicsRaycaster finds it among the components of its own node.
class PointerCamera {
 public:
  virtual ~PointerCamera() = default;
  // Screen pixel (origin top-left, y down) to the world point on the camera's near plane; the
  // ray goes from there along +z (orthographic), so only what lies at or beyond that z is hit.
  virtual Vec3 ScreenToWorld(Vec2 screenPx) const = 0;
};

}  // namespace engine
