#include "engine/input/BoxCollider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Node.h"
#include "engine/core/Transform.h"
#include "engine/input/LocalBoundsProvider.h"
#include "engine/input/WorldAffine.h"
#include "engine/input/WorldTransformCache.h"

namespace engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

}  // namespace

void BoxCollider::Awake() { TakeDefaultBounds(); }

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

std::optional<float> BoxCollider::RaycastZ(float x, float y, float zFrom, WorldTransformCache& world) const {
  if (!center_ || !size_) const_cast<BoxCollider*>(this)->TakeDefaultBounds();
  // Without rotation anywhere up the chain the box stays axis-aligned in world space. That case
  // is composed leaf to root in registers, without building any matrix: the ray cast does
  // this for every enabled collider.
  {
    float sx = 1, sy = 1, sz = 1, tx = 0, ty = 0, tz = 0;
    bool rotated = false;
    for (const Node* n = &node(); n; n = n->parent()) {
      const Transform& tf = n->transform();
      const Quat& q = tf.localRotation();
      if (q.x != 0 || q.y != 0 || q.z != 0) {
        rotated = true;
        break;
      }
      const Vec3& ls = tf.localScale();
      const Vec3& lp = tf.localPosition();
      tx = ls.x * tx + lp.x;
      ty = ls.y * ty + lp.y;
      tz = ls.z * tz + lp.z;
      sx *= ls.x;
      sy *= ls.y;
      sz *= ls.z;
    }
    if (!rotated) {
      if (sx == 0 || sy == 0) return std::nullopt;  // flattened to nothing
      const Vec3& c = *center_;
      const Vec3& size = *size_;
      const float hx = std::fabs(sx * size.x) * 0.5f, mx = sx * c.x + tx;
      if (x < mx - hx || x > mx + hx) return std::nullopt;
      const float hy = std::fabs(sy * size.y) * 0.5f, my = sy * c.y + ty;
      if (y < my - hy || y > my + hy) return std::nullopt;
      const float hz = std::fabs(sz * size.z) * 0.5f, mz = sz * c.z + tz;
      if (mz + hz < zFrom) return std::nullopt;
      return std::max(mz - hz, zFrom);
    }
  }
  const WorldAffine& a = world.Get(node());
  const Vec3 c = center();
  const Vec3 sz = size();
  const float cv[3] = {c.x, c.y, c.z};
  const float hv[3] = {std::fabs(sz.x) * 0.5f, std::fabs(sz.y) * 0.5f, std::fabs(sz.z) * 0.5f};
  // A rotated box: take the ray into the box's local space and clip it by the three slabs.
  const auto& l = a.l;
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
  const float rel[3] = {x - a.t[0], y - a.t[1], z0 - a.t[2]};
  float enter = std::isfinite(zFrom) ? 0.0f : -kInf;
  float leave = kInf;
  for (int i = 0; i < 3; ++i) {
    const float o = inv[i][0] * rel[0] + inv[i][1] * rel[1] + inv[i][2] * rel[2];
    const float d = inv[i][2];
    const float lo = cv[i] - hv[i], hi = cv[i] + hv[i];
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

Vec3 BoxCollider::worldCenter() const {
  WorldTransformCache world;
  return world.Get(node()).Apply(center());
}

}  // namespace engine
