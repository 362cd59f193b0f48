/*
 * Implements rotation by quaternions and affine transforms by column-major matrices. TRS builds a
 * matrix from translation, rotation and scale by rotating the three unit axes; products chain such
 * matrices, and Inverse undoes one. Degenerate input gives a defined result instead of a division
 * by zero: identity for a zero axis or quaternion, an all-zero matrix for a singular one.
 */
#include "engine/core/Math.h"

#include <numbers>

namespace engine {

Quat Quat::AxisAngle(Vec3 axis, float degrees) {
  float len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  if (len == 0) return {};
  // A quaternion holds half the angle, so the factor is pi/360 rather than pi/180: 90 degrees
  // gives pi/4. Dividing by len below lets the axis have any non-zero length.
  float half = degrees * std::numbers::pi_v<float> / 360.0f;
  float s = std::sin(half) / len;
  return {std::cos(half), axis.x * s, axis.y * s, axis.z * s};
}

Quat Quat::FromEuler(float xDeg, float yDeg, float zDeg) {
  return AxisAngle({0, 1, 0}, yDeg) * AxisAngle({1, 0, 0}, xDeg) * AxisAngle({0, 0, 1}, zDeg);
}

Quat Quat::operator*(const Quat& o) const {
  return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
          w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
}

Vec3 Quat::Rotate(Vec3 v) const {
  // v' = v + 2w(q×v) + 2q×(q×v)
  Vec3 q{x, y, z};
  auto cross = [](Vec3 a, Vec3 b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  Vec3 t = cross(q, v) * 2.0f;
  return v + t * w + cross(q, t);
}

Quat Quat::Normalized() const {
  float n = std::sqrt(w * w + x * x + y * y + z * z);
  if (n == 0) return {};
  return {w / n, x / n, y / n, z / n};
}

Mat4 Mat4::TRS(Vec3 t, Quat r, Vec3 s) {
  Mat4 out;
  // Each column is where a unit axis lands, so a point is scaled first, then rotated, then moved.
  Vec3 cx = r.Rotate({1, 0, 0}) * s.x;
  Vec3 cy = r.Rotate({0, 1, 0}) * s.y;
  Vec3 cz = r.Rotate({0, 0, 1}) * s.z;
  out.m[0][0] = cx.x, out.m[0][1] = cx.y, out.m[0][2] = cx.z, out.m[0][3] = 0;
  out.m[1][0] = cy.x, out.m[1][1] = cy.y, out.m[1][2] = cy.z, out.m[1][3] = 0;
  out.m[2][0] = cz.x, out.m[2][1] = cz.y, out.m[2][2] = cz.z, out.m[2][3] = 0;
  out.m[3][0] = t.x, out.m[3][1] = t.y, out.m[3][2] = t.z, out.m[3][3] = 1;
  return out;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      // This multiplies a row of this matrix by column c of o, so the product applies o first.
      for (int k = 0; k < 4; ++k) sum += m[k][row] * o.m[c][k];
      r.m[c][row] = sum;
    }
  return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
  return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
          m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
          m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

Vec3 Mat4::MultiplyVector(Vec3 v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Mat4 Mat4::Inverse() const {
  // Inverse of the 3x3 linear part, then the translation.
  const float a = m[0][0], b = m[1][0], c = m[2][0];
  const float d = m[0][1], e = m[1][1], f = m[2][1];
  const float g = m[0][2], h = m[1][2], i = m[2][2];
  // Cofactors of the first row; they serve both the determinant and the first column of the
  // inverse.
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float det = a * A + b * B + c * C;
  Mat4 r;
  if (det == 0) {
    for (auto& col : r.m)
      for (float& v : col) v = 0;
    return r;
  }
  const float inv = 1.0f / det;
  r.m[0][0] = A * inv, r.m[1][0] = -(b * i - c * h) * inv, r.m[2][0] = (b * f - c * e) * inv;
  r.m[0][1] = B * inv, r.m[1][1] = (a * i - c * g) * inv, r.m[2][1] = -(a * f - c * d) * inv;
  r.m[0][2] = C * inv, r.m[1][2] = -(a * h - b * g) * inv, r.m[2][2] = (a * e - b * d) * inv;
  r.m[0][3] = r.m[1][3] = r.m[2][3] = 0;
  Vec3 t = Translation();
  // The new translation is minus the old one taken through the inverted linear part: scale 2 with
  // translation 4 gives 0.5 and -2, so x = 1 goes to 6 and back to 1.
  Vec3 it = r.MultiplyVector(t);
  r.m[3][0] = -it.x, r.m[3][1] = -it.y, r.m[3][2] = -it.z, r.m[3][3] = 1;
  return r;
}

}  // namespace engine
