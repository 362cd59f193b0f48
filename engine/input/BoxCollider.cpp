/*
 * Finds where a ray along +z enters a box given in a node's local units. WorldShape turns the box
 * into a WorldBox when no rotation is involved; RaycastZ asks it first and runs its own slab test
 * only for rotated nodes. Both read center_ and size_, which TakeDefaultBounds fills on Awake or
 * at first use, so RaycastZ must call WorldShape before it reads them.
 */
#include "engine/input/BoxCollider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Node.h"
#include "engine/core/Transform.h"
#include "engine/input/LocalBoundsProvider.h"

namespace engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

}  // namespace

void BoxCollider::Awake() { TakeDefaultBounds(); }

// Fills only what is unset, so a centre or size set earlier survives. The first provider that
// returns bounds wins; once both are filled, its later changes are not picked up.
void BoxCollider::TakeDefaultBounds() {
  if (center_ && size_) return;
  Vec3 c{0, 0, 0}, s{1, 1, 1};
  for (auto& component : node().components())
    if (auto* provider = dynamic_cast<const LocalBoundsProvider*>(component.get()))
      if (auto bounds = provider->LocalBounds()) {
        c = bounds->first;
        s = bounds->second;
        break;
      }
  if (!center_) center_ = c;
  if (!size_) size_ = s;
}

Collider::Shape BoxCollider::WorldShape(WorldBox& box) const {
  if (!center_ || !size_) const_cast<BoxCollider*>(this)->TakeDefaultBounds();
  const Transform& tf = node().transform();
  if (!tf.worldAxisAligned()) return Shape::kOther;
  // No rotation anywhere up the chain: the box stays axis-aligned in world space, scaled and
  // moved per axis.
  const Mat4& m = tf.world();
  // Without rotation the diagonal holds the scales. A negative one keeps its sign for the centre
  // but not the half extent: scale -2, centre 1, size 3 and translation 10 give 8 ± 3, so xMin
  // stays below xMax.
  const float sx = m.m[0][0], sy = m.m[1][1], sz = m.m[2][2];
  // A zero z scale still leaves a plate that the ray can hit, so sz is not tested.
  if (sx == 0 || sy == 0) return Shape::kNothing;  // flattened to nothing
  const Vec3& c = *center_;
  const Vec3& size = *size_;
  const float hx = std::fabs(sx * size.x) * 0.5f, mx = sx * c.x + m.m[3][0];
  const float hy = std::fabs(sy * size.y) * 0.5f, my = sy * c.y + m.m[3][1];
  const float hz = std::fabs(sz * size.z) * 0.5f, mz = sz * c.z + m.m[3][2];
  box = {mx - hx, mx + hx, my - hy, my + hy, mz - hz, mz + hz};
  return Shape::kBox;
}

std::optional<float> BoxCollider::RaycastZ(float x, float y, float zFrom) const {
  WorldBox box;
  switch (WorldShape(box)) {
    case Shape::kBox: return box.RaycastZ(x, y, zFrom);
    case Shape::kNothing: return std::nullopt;
    case Shape::kOther: break;
  }
  // Rotated somewhere up the chain: take the ray into the box's local space and clip it by the
  // three slabs.
  const Mat4& m = node().transform().world();
  const Vec3& c = *center_;
  const Vec3& size = *size_;
  const float cv[3] = {c.x, c.y, c.z};
  const float hv[3] = {std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
  // l[row][column] of the linear part and the translation (the matrix is stored by columns).
  const float l[3][3] = {{m.m[0][0], m.m[1][0], m.m[2][0]},
                         {m.m[0][1], m.m[1][1], m.m[2][1]},
                         {m.m[0][2], m.m[1][2], m.m[2][2]}};
  const float t[3] = {m.m[3][0], m.m[3][1], m.m[3][2]};
  const float det = l[0][0] * (l[1][1] * l[2][2] - l[1][2] * l[2][1]) -
                    l[0][1] * (l[1][0] * l[2][2] - l[1][2] * l[2][0]) +
                    l[0][2] * (l[1][0] * l[2][1] - l[1][1] * l[2][0]);
  if (det == 0 || !std::isfinite(det)) return std::nullopt;
  const float inv[3][3] = {
      {(l[1][1] * l[2][2] - l[1][2] * l[2][1]) / det, (l[0][2] * l[2][1] - l[0][1] * l[2][2]) / det,
       (l[0][1] * l[1][2] - l[0][2] * l[1][1]) / det},
      {(l[1][2] * l[2][0] - l[1][0] * l[2][2]) / det, (l[0][0] * l[2][2] - l[0][2] * l[2][0]) / det,
       (l[0][2] * l[1][0] - l[0][0] * l[1][2]) / det},
      {(l[1][0] * l[2][1] - l[1][1] * l[2][0]) / det, (l[0][1] * l[2][0] - l[0][0] * l[2][1]) / det,
       (l[0][0] * l[1][1] - l[0][1] * l[1][0]) / det}};
  // With an unbounded ray (zFrom = -inf) start it at z = 0 and let the parameter go negative.
  const float z0 = std::isfinite(zFrom) ? zFrom : 0.0f;
  const float rel[3] = {x - t[0], y - t[1], z0 - t[2]};
  // A start of 0 drops what lies before zFrom; a ray starting inside the box enters at zFrom
  // itself.
  float enter = std::isfinite(zFrom) ? 0.0f : -kInf;
  float leave = kInf;
  for (int i = 0; i < 3; ++i) {
    const float o = inv[i][0] * rel[0] + inv[i][1] * rel[1] + inv[i][2] * rel[2];
    // The world direction is (0, 0, 1), so the local one is the inverse's third column. Left
    // unnormalised, it keeps s1 and s2 in world z units, which makes z0 + enter a world z.
    const float d = inv[i][2];
    const float lo = cv[i] - hv[i], hi = cv[i] + hv[i];
    // Parallel to this slab: there is nothing to divide by, and the start alone decides, edges
    // included.
    if (d == 0) {
      if (o < lo || o > hi) return std::nullopt;
      continue;
    }
    float s1 = (lo - o) / d, s2 = (hi - o) / d;
    if (s1 > s2) std::swap(s1, s2);
    enter = std::max(enter, s1);
    leave = std::min(leave, s2);
    if (enter > leave) return std::nullopt;
  }
  return z0 + enter;
}

Vec3 BoxCollider::worldCenter() const { return node().transform().world().MultiplyPoint(center()); }

}  // namespace engine
