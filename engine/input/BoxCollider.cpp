#include "engine/input/BoxCollider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Node.h"
#include "engine/core/Transform.h"
#include "engine/input/LocalBoundsProvider.h"

namespace engine {
namespace {

// Local-to-world map of a node as a 3 × 3 linear part and a translation. Built by hand rather
// than through Mat4 products: the ray cast runs this for every enabled collider, and the common
// case (no rotation anywhere up the chain) stays a diagonal matrix of a few multiplications.
struct Affine {
  float l[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // l[row][column]
  float t[3] = {0, 0, 0};
  bool diagonal = true;

  // this = (parent's local TRS) · this
  void PreApply(const Transform& tf) {
    const Vec3 p = tf.localPosition();
    const Vec3 s = tf.localScale();
    const Quat q = tf.localRotation();
    const float sv[3] = {s.x, s.y, s.z};
    const float pv[3] = {p.x, p.y, p.z};
    if (q.x == 0 && q.y == 0 && q.z == 0) {
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) l[i][j] *= sv[i];
        t[i] = sv[i] * t[i] + pv[i];
      }
      return;
    }
    diagonal = false;
    // Rotation matrix of the unit quaternion, columns scaled by the local scale.
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    const float r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                           {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                           {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
    float m[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] = r[i][j] * sv[j];
    float nl[3][3], nt[3];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) nl[i][j] = m[i][0] * l[0][j] + m[i][1] * l[1][j] + m[i][2] * l[2][j];
      nt[i] = m[i][0] * t[0] + m[i][1] * t[1] + m[i][2] * t[2] + pv[i];
    }
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) l[i][j] = nl[i][j];
      t[i] = nt[i];
    }
  }
};

Affine WorldAffine(const Node& node) {
  Affine a;
  for (const Node* n = &node; n; n = n->parent()) a.PreApply(n->transform());
  return a;
}

constexpr float kInf = std::numeric_limits<float>::infinity();

}  // namespace

Vec3 BoxCollider::center() const {
  if (!center_) const_cast<BoxCollider*>(this)->TakeDefaultBounds();
  return *center_;
}

Vec3 BoxCollider::size() const {
  if (!size_) const_cast<BoxCollider*>(this)->TakeDefaultBounds();
  return *size_;
}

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

std::optional<float> BoxCollider::RaycastZ(float x, float y, float zFrom) const {
  const Vec3 c = center();
  const Vec3 sz = size();
  const float cv[3] = {c.x, c.y, c.z};
  const float hv[3] = {std::fabs(sz.x) * 0.5f, std::fabs(sz.y) * 0.5f, std::fabs(sz.z) * 0.5f};
  const Affine a = WorldAffine(node());
  if (a.diagonal) {
    // An axis-aligned box in world space: a containment test in x and y, then its near face.
    float lo[3], hi[3];
    for (int i = 0; i < 3; ++i) {
      const float mid = a.l[i][i] * cv[i] + a.t[i];
      const float half = std::fabs(a.l[i][i]) * hv[i];
      lo[i] = mid - half;
      hi[i] = mid + half;
    }
    if (x < lo[0] || x > hi[0] || y < lo[1] || y > hi[1] || hi[2] < zFrom) return std::nullopt;
    if (a.l[0][0] == 0 || a.l[1][1] == 0) return std::nullopt;  // flattened to nothing
    return std::max(lo[2], zFrom);
  }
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

Vec3 BoxCollider::worldCenter() const { return transform().LocalToWorld().MultiplyPoint(center()); }

}  // namespace engine
