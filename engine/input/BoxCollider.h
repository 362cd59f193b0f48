#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "engine/input/Collider.h"

namespace engine {

// A box hit area: centre and size in the node's local units, placed by the node's world
// transform (translation, scale and rotation). Without a size of its own it takes the bounds of
// a LocalBoundsProvider on its node (a sprite) when it wakes up, else 1 × 1 × 1.
class BoxCollider : public ComponentT<BoxCollider, Collider> {
 public:
  Vec3 center() const {
    if (!center_) const_cast<BoxCollider*>(this)->TakeDefaultBounds();
    return *center_;
  }
  Vec3 size() const {
    if (!size_) const_cast<BoxCollider*>(this)->TakeDefaultBounds();
    return *size_;
  }
  void SetCenter(Vec3 center) {
    center_ = center;
    GeometryChanged();
  }
  void SetSize(Vec3 size) {
    size_ = size;
    GeometryChanged();
  }

  std::optional<float> RaycastZ(float x, float y, float zFrom) const override;
  Vec3 worldCenter() const override;
  Shape WorldShape(WorldBox& box) const override;

  const char* TypeName() const override { return "BoxCollider"; }

 protected:
  void Awake() override;

 private:
  void TakeDefaultBounds();

  std::optional<Vec3> center_;
  std::optional<Vec3> size_;
};

}  // namespace engine
