#include "l4/interaction/L4_Easing.h"

// This file is compiled with -ffp-contract=off: a fused multiply-add would skip the rounding of
// the product and change the last bits of the results.

namespace {

float EmptyCurve(float /*t*/, float b, float /*c*/, float /*d*/) { return b; }

float LinearCurve(float t, float b, float c, float d) { return t * c / d + b; }

float QuadraticInCurve(float t, float b, float c, float d) {
  const float p = t / d;
  return b + p * (p * c);
}

float QuadraticOutCurve(float t, float b, float c, float d) {
  const float p = t / d;
  return b - p * c * (p - 2.0f);
}

float QuadraticInOutCurve(float t, float b, float c, float d) {
  const float q = t / (d * 0.5f);
  // A NaN q fails the comparison and takes the second branch, as does q == 1.
  if (q < 1.0f) return q * (c * 0.5f * q) + b;
  const float r = q - 1.0f;
  return c * -0.5f * (r * (r - 2.0f) - 1.0f) + b;
}

float QuarticInCurve(float t, float b, float c, float d) {
  const float p = t / d;
  return b + p * (p * (p * (p * c)));
}

float QuarticOutCurve(float t, float b, float c, float d) {
  const float r = t / d - 1.0f;
  return b - (r * (r * (r * r)) - 1.0f) * c;
}

float QuinticInCurve(float t, float b, float c, float d) {
  const float p = t / d;
  return b + p * (p * (p * (p * (p * c))));
}

float QuinticOutCurve(float t, float b, float c, float d) {
  const float r = t / d - 1.0f;
  return b + (1.0f + r * (r * (r * (r * r)))) * c;
}

// Out and back: the first half follows QuinticOut from b, the second half falls from the same
// midpoint value back to b along the end of a QuinticIn curve that runs from b + c to b. The two
// halves are looked up in the table when the curve runs, so the jump is always built from the
// table's own entries.
float QuinticJumpCurve(float t, float b, float c, float d) {
  if (t < d * 0.5f) return L4_Easing::QuinticOut(t, b, c, d);
  return L4_Easing::QuinticIn(t, b + c, -c, d);
}

}  // namespace

constinit const L4_EasingFunc L4_Easing::Empty = &EmptyCurve;
constinit const L4_EasingFunc L4_Easing::Linear = &LinearCurve;
constinit const L4_EasingFunc L4_Easing::QuadraticIn = &QuadraticInCurve;
constinit const L4_EasingFunc L4_Easing::QuadraticOut = &QuadraticOutCurve;
constinit const L4_EasingFunc L4_Easing::QuadraticInOut = &QuadraticInOutCurve;
constinit const L4_EasingFunc L4_Easing::QuarticIn = &QuarticInCurve;
constinit const L4_EasingFunc L4_Easing::QuarticOut = &QuarticOutCurve;
constinit const L4_EasingFunc L4_Easing::QuinticIn = &QuinticInCurve;
constinit const L4_EasingFunc L4_Easing::QuinticOut = &QuinticOutCurve;
constinit const L4_EasingFunc L4_Easing::QuinticJump = &QuinticJumpCurve;
