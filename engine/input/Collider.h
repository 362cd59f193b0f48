#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/RaycastHit.h"

namespace engine {

// Base of every pointer hit area. Enabled colliders (on nodes active in the hierarchy) are kept
// in one class-wide list, so a ray cast visits only them and never walks the scene.
class Collider : public Component {
 public:
  Collider() = default;
  Collider(const Collider& other) : Component(other) {}
  ~Collider() override;

  // Where the orthographic ray through world (x, y) along +z enters this collider: its world
  // z, at or beyond zFrom. Nothing when the ray misses.
  virtual std::optional<float> RaycastZ(float x, float y, float zFrom) const = 0;
  // The collider's centre in world space (the script runner aims there).
  virtual Vec3 worldCenter() const = 0;

  // An axis-aligned box in world space. The ray through (x, y) from zFrom meets it when x and
  // y lie within the bounds (edges included) and zFar >= zFrom; it enters at max(zNear, zFrom).
  struct WorldBox {
    float xMin, xMax, yMin, yMax, zNear, zFar;
    std::optional<float> RaycastZ(float x, float y, float zFrom) const {
      if (x < xMin || x > xMax || y < yMin || y > yMax || zFar < zFrom) return std::nullopt;
      return zNear < zFrom ? zFrom : zNear;  // std::max(zNear, zFrom)
    }
    friend bool operator==(const WorldBox&, const WorldBox&) = default;
  };
  enum class Shape {
    kBox,      // the collider is exactly the WorldBox given
    kNothing,  // no ray meets it (flattened to nothing)
    kOther,    // rotated or not a box: only RaycastZ knows
  };
  // The collider's world shape as long as neither it nor any transform changes (see
  // GeometryChanged and Transform::changeCount). The ray cast keeps these between casts.
  virtual Shape WorldShape(WorldBox&) const { return Shape::kOther; }

  uint64_t enableOrder() const { return enableOrder_; }

  // The enabled colliders, in no particular order.
  static const std::vector<Collider*>& Enabled();

  // Every enabled collider on a node not destroyed that the ray from origin along +z meets,
  // nearest first: by the z where the ray enters, then the collider enabled last first.
  // The boxes of unchanged colliders are kept between casts (see WorldShape).
  static std::vector<RaycastHit> RaycastAll(Vec3 origin);
  // The same cast with nothing kept: every enabled collider is asked through RaycastZ. Slower;
  // the reference that the tests check the kept boxes against.
  static std::vector<RaycastHit> RaycastAllUncached(Vec3 origin);

  // One stretch of a pointer's path: from `t` (0 at `from`, 1 at `to`) on, the nearest collider
  // the ray meets is `collider` on `node` (both null over nothing), until the next span.
  struct SweepSpan {
    float t;
    Collider* collider;
    Node* node;
    WorldBox box;  // the collider's world box as the sweep saw it, when isBox
    bool isBox;
  };
  // The nearest collider all along the straight path from `from` to `to` (world points on the
  // camera's near plane, so both share one z), from parameter tFrom on: a span for every change
  // of the nearest collider, in the order the path meets them; the first span starts at tFrom.
  // A span is only made where the path covers some length: touching a box at an edge or a corner
  // does not enter it. Nearest means what RaycastAll ranks first at that stretch's points.
  static std::vector<SweepSpan> SweepNearest(Vec3 from, Vec3 to, float tFrom = 0);
  // Counts the colliders enabled, disabled or resized (not moved: see Transform::changeCount).
  static uint64_t geometryVersion();

 protected:
  // Derived classes that override these must call them.
  void OnEnable() override;
  void OnDisable() override;
  // Derived classes call this when what WorldShape reports changes for a reason other than a
  // transform (their own size, for instance).
  static void GeometryChanged();

 private:
  void Unlist();

  size_t index_ = SIZE_MAX;
  uint64_t enableOrder_ = 0;
};

}  // namespace engine
