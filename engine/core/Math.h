#pragma once

#include <cmath>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

// Unit quaternion; identity by default.
struct Quat {
  float w = 1, x = 0, y = 0, z = 0;
  friend bool operator==(const Quat&, const Quat&) = default;

  static Quat FromEuler(float xDeg, float yDeg, float zDeg);  // applied z, then x, then y
  static Quat AxisAngle(Vec3 axis, float degrees);
  Quat operator*(const Quat& o) const;
  Quat Inverse() const { return {w, -x, -y, -z}; }
  Vec3 Rotate(Vec3 v) const;
  Quat Normalized() const;
};

// Column-major 4x4 matrix (m[column][row]) for affine transforms.
struct Mat4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
  Mat4 operator*(const Mat4& o) const;
  Vec3 MultiplyPoint(Vec3 p) const;
  Vec3 MultiplyVector(Vec3 v) const;
  Mat4 Inverse() const;  // general affine inverse
  Vec3 Translation() const { return {m[3][0], m[3][1], m[3][2]}; }
  // The length of the column of axis 0, 1 or 2: how much the matrix scales along that axis.
  float AxisScale(int axis) const {
    return std::sqrt(m[axis][0] * m[axis][0] + m[axis][1] * m[axis][1] + m[axis][2] * m[axis][2]);
  }
};

}  // namespace engine
