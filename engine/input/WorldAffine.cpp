/*
 * Accumulates a chain of local transforms into one matrix and translation, then maps points
 * through it. Append must be called from the root down, as each call multiplies on the right;
 * while no rotation has occurred, it touches only the diagonal.
 */
#include "engine/input/WorldAffine.h"

#include "engine/core/Transform.h"

namespace engine {

void WorldAffine::Append(const Transform& local) {
  const Vec3 p = local.localPosition();
  const Vec3 s = local.localScale();
  const Quat q = local.localRotation();
  const float sv[3] = {s.x, s.y, s.z};
  const float pv[3] = {p.x, p.y, p.z};
  const bool unrotated = q.x == 0 && q.y == 0 && q.z == 0;
  if (diagonal && unrotated) {
    for (int i = 0; i < 3; ++i) {
      // The translation uses the parent's scale, so it must precede the scaling: with scale 2,
      // position 3 and local scale 4, t grows by 6 and the scale becomes 8.
      t[i] += l[i][i] * pv[i];
      l[i][i] *= sv[i];
    }
    return;
  }
  // The local linear part: the rotation matrix of the unit quaternion, columns scaled.
  float m[3][3];
  if (unrotated) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] = i == j ? sv[j] : 0.0f;
  } else {
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    const float r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                           {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                           {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] = r[i][j] * sv[j];
    // Stays false from here on, so later unrotated levels also take the full product.
    diagonal = false;
  }
  // A separate result is needed because each row's three sums read the old row of l.
  float nl[3][3];
  for (int i = 0; i < 3; ++i) {
    t[i] += l[i][0] * pv[0] + l[i][1] * pv[1] + l[i][2] * pv[2];
    for (int j = 0; j < 3; ++j) nl[i][j] = l[i][0] * m[0][j] + l[i][1] * m[1][j] + l[i][2] * m[2][j];
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) l[i][j] = nl[i][j];
}

Vec3 WorldAffine::Apply(Vec3 p) const {
  return {l[0][0] * p.x + l[0][1] * p.y + l[0][2] * p.z + t[0],
          l[1][0] * p.x + l[1][1] * p.y + l[1][2] * p.z + t[1],
          l[2][0] * p.x + l[2][1] * p.y + l[2][2] * p.z + t[2]};
}

}  // namespace engine
