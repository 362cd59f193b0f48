#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/WorldTransformCache.h"

namespace engine {

// Base of every pointer hit area. Enabled colliders (on nodes active in the hierarchy) are kept
// in one class-wide list, so a ray cast visits only them and never walks the scene.
class Collider : public Component {
 public:
  Collider() = default;
  Collider(const Collider& other) : Component(other) {}
  ~Collider() override;

  // Where the orthographic ray through world (x, y) along +z enters this collider: its world
  // z, at or beyond zFrom. Nothing when the ray misses. `world` supplies the node's world map.
  virtual std::optional<float> RaycastZ(float x, float y, float zFrom, WorldTransformCache& world) const = 0;
  std::optional<float> RaycastZ(float x, float y, float zFrom) const;
  // The collider's centre in world space (the script runner aims there).
  virtual Vec3 worldCenter() const = 0;

  uint64_t enableOrder() const { return enableOrder_; }

  // The enabled colliders, in no particular order.
  static const std::vector<Collider*>& Enabled();

 protected:
  // Derived classes that override these must call them.
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Unlist();

  size_t index_ = SIZE_MAX;
  uint64_t enableOrder_ = 0;
};

}  // namespace engine
