#pragma once

// An easing curve: (currentTime, startValue, changeInValue, duration) -> value. It is a plain
// function pointer so that the table below is filled at compile time (no order-of-initialisation
// trouble for users in other files), costs nothing to copy into a task, and can be "missing"
// (nullptr) where a caller leaves the curve out.
using L4_EasingFunc = float (*)(float currentTime, float startValue, float changeInValue, float duration);

// The framework's table of easing curves. Every curve is evaluated in single precision in a fixed
// order of operations, each product rounded before it is added, so results are the same on every
// machine and build.
class L4_Easing {
 public:
  L4_Easing() = delete;

  static const L4_EasingFunc Empty;
  static const L4_EasingFunc Linear;
  static const L4_EasingFunc QuadraticIn;
  static const L4_EasingFunc QuadraticOut;
  static const L4_EasingFunc QuadraticInOut;
  static const L4_EasingFunc QuarticIn;
  static const L4_EasingFunc QuarticOut;
  static const L4_EasingFunc QuinticIn;
  static const L4_EasingFunc QuinticOut;
  static const L4_EasingFunc QuinticJump;
};
