#pragma once

#include <optional>
#include <utility>

#include "engine/core/Math.h"

namespace engine {

// A component that knows the extent of what it shows in its node's local units (a sprite's
// rectangle). A BoxCollider added without a size takes it from here.
class LocalBoundsProvider {
 public:
  virtual ~LocalBoundsProvider() = default;
  // (centre, size) in local units, or nothing when there is nothing to show (no sprite).
  virtual std::optional<std::pair<Vec3, Vec3>> LocalBounds() const = 0;
};

}  // namespace engine
