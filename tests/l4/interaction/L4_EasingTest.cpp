#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "l4/interaction/L4_Easing.h"

namespace {

struct NamedCurve {
  const char* name;
  L4_EasingFunc curve;
};

// The table in its declared order; Empty and QuinticJump end where they started.
std::vector<NamedCurve> AllCurves() {
  return {{"Empty", L4_Easing::Empty},
          {"Linear", L4_Easing::Linear},
          {"QuadraticIn", L4_Easing::QuadraticIn},
          {"QuadraticOut", L4_Easing::QuadraticOut},
          {"QuadraticInOut", L4_Easing::QuadraticInOut},
          {"QuarticIn", L4_Easing::QuarticIn},
          {"QuarticOut", L4_Easing::QuarticOut},
          {"QuinticIn", L4_Easing::QuinticIn},
          {"QuinticOut", L4_Easing::QuinticOut},
          {"QuinticJump", L4_Easing::QuinticJump}};
}

bool EndsAtStart(const std::string& name) { return name == "Empty" || name == "QuinticJump"; }

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

TEST(L4_EasingTest, EndpointsOfEveryCurve) {
  const float b = 3.25f, c = -7.5f, d = 0.75f;
  for (const auto& [name, curve] : AllCurves()) {
    SCOPED_TRACE(name);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve(0.0f, b, c, d), b);
    const float end = curve(d, b, c, d);
    if (EndsAtStart(name)) {
      EXPECT_FLOAT_EQ(end, b);
    } else {
      EXPECT_FLOAT_EQ(end, b + c);
    }
  }
}

TEST(L4_EasingTest, ZeroDurationIsNonFiniteForAllButEmpty) {
  for (const auto& [name, curve] : AllCurves()) {
    SCOPED_TRACE(name);
    const float v = curve(0.5f, 1.0f, 2.0f, 0.0f);
    if (std::string(name) == "Empty") {
      EXPECT_EQ(v, 1.0f);
    } else {
      EXPECT_FALSE(std::isfinite(v)) << v;
    }
  }
  // 0 / 0 is NaN: the comparisons fail, so both branchy curves take their second branch and
  // still return a non-finite value rather than the start value.
  EXPECT_TRUE(std::isnan(L4_Easing::QuadraticInOut(0.0f, 1.0f, 2.0f, 0.0f)));
  EXPECT_TRUE(std::isnan(L4_Easing::QuinticJump(0.0f, 1.0f, 2.0f, 0.0f)));
}

TEST(L4_EasingTest, QuadraticInOutMeetsInTheMiddle) {
  const float b = 10.0f, c = 4.0f, d = 2.0f;
  // t = d/2 gives q == 1, the second branch; just below and the first branch agree with it.
  EXPECT_EQ(L4_Easing::QuadraticInOut(1.0f, b, c, d), 12.0f);
  EXPECT_NEAR(L4_Easing::QuadraticInOut(std::nextafter(1.0f, 0.0f), b, c, d), 12.0f, 1e-5f);
  EXPECT_NEAR(L4_Easing::QuadraticInOut(std::nextafter(1.0f, 2.0f), b, c, d), 12.0f, 1e-5f);
}

TEST(L4_EasingTest, QuinticJumpGoesOutAndBack) {
  struct Case {
    float t, expected;
  };
  for (const Case& k : std::vector<Case>{{0.0f, 0.0f}, {0.5f, 31.0f}, {1.0f, 0.0f}}) {
    EXPECT_EQ(L4_Easing::QuinticJump(k.t, 0.0f, 32.0f, 1.0f), k.expected) << "t=" << k.t;
  }
  // Just before the midpoint the first half is almost at the same height: the halves meet.
  EXPECT_NEAR(L4_Easing::QuinticJump(std::nextafter(0.5f, 0.0f), 0.0f, 32.0f, 1.0f), 31.0f, 1e-4f);
  // t == d/2 takes the second branch: QuinticIn from b + c down to b.
  EXPECT_EQ(L4_Easing::QuinticJump(0.5f, 2.0f, 32.0f, 1.0f), L4_Easing::QuinticIn(0.5f, 34.0f, -32.0f, 1.0f));
}

// Reference values computed step by step through volatile floats: every intermediate is a
// rounded single-precision value, so the curves must match to the last bit, which a fused
// multiply-add or a different order of operations would break.
float RefLinear(float t, float b, float c, float d) {
  volatile float m = t * c;
  volatile float q = m / d;
  return q + b;
}
float RefQuadraticIn(float t, float b, float c, float d) {
  volatile float p = t / d;
  volatile float pc = p * c;
  volatile float ppc = p * pc;
  return b + ppc;
}
float RefQuadraticOut(float t, float b, float c, float d) {
  volatile float p = t / d;
  volatile float pc = p * c;
  volatile float pm2 = p - 2.0f;
  volatile float prod = pc * pm2;
  return b - prod;
}
float RefQuadraticInOut(float t, float b, float c, float d) {
  volatile float hd = d * 0.5f;
  volatile float q = t / hd;
  if (q < 1.0f) {
    volatile float hc = c * 0.5f;
    volatile float hcq = hc * q;
    volatile float qq = q * hcq;
    return qq + b;
  }
  volatile float r = q - 1.0f;
  volatile float rm2 = r - 2.0f;
  volatile float rr = r * rm2;
  volatile float inner = rr - 1.0f;
  volatile float nc = c * -0.5f;
  volatile float prod = nc * inner;
  return prod + b;
}
float RefQuarticIn(float t, float b, float c, float d) {
  volatile float p = t / d;
  volatile float v = p * c;
  v = p * v;
  v = p * v;
  v = p * v;
  return b + v;
}
float RefQuarticOut(float t, float b, float c, float d) {
  volatile float q = t / d;
  volatile float r = q - 1.0f;
  volatile float v = r * r;
  v = r * v;
  v = r * v;
  volatile float w = v - 1.0f;
  volatile float prod = w * c;
  return b - prod;
}
float RefQuinticIn(float t, float b, float c, float d) {
  volatile float p = t / d;
  volatile float v = p * c;
  v = p * v;
  v = p * v;
  v = p * v;
  v = p * v;
  return b + v;
}
float RefQuinticOut(float t, float b, float c, float d) {
  volatile float q = t / d;
  volatile float r = q - 1.0f;
  volatile float v = r * r;
  v = r * v;
  v = r * v;
  v = r * v;
  volatile float w = 1.0f + v;
  volatile float prod = w * c;
  return b + prod;
}

TEST(L4_EasingTest, BitExactAgainstStepwiseSinglePrecision) {
  struct Case {
    const char* name;
    L4_EasingFunc curve;
    float (*reference)(float, float, float, float);
  };
  const std::vector<Case> cases = {
      {"Linear", L4_Easing::Linear, RefLinear},
      {"QuadraticIn", L4_Easing::QuadraticIn, RefQuadraticIn},
      {"QuadraticOut", L4_Easing::QuadraticOut, RefQuadraticOut},
      {"QuadraticInOut", L4_Easing::QuadraticInOut, RefQuadraticInOut},
      {"QuarticIn", L4_Easing::QuarticIn, RefQuarticIn},
      {"QuarticOut", L4_Easing::QuarticOut, RefQuarticOut},
      {"QuinticIn", L4_Easing::QuinticIn, RefQuinticIn},
      {"QuinticOut", L4_Easing::QuinticOut, RefQuinticOut},
  };
  struct Point {
    float t, b, c, d;
  };
  // Awkward values (thirds, tenths, mixed magnitudes) so that rounding differences would show.
  const std::vector<Point> points = {{0.1f, 0.3f, 0.7f, 0.3f},
                                     {0.2f, -1.1f, 1234.567f, 0.7f},
                                     {1.0f / 3.0f, 100.1f, -0.013f, 1.1f},
                                     {0.123f, 1e-3f, 3.0f, 0.2f},
                                     {0.9f, 7.7f, 0.1f, 0.95f}};
  for (const Case& k : cases) {
    for (const Point& p : points) {
      SCOPED_TRACE(std::string(k.name) + " t=" + std::to_string(p.t));
      EXPECT_EQ(Bits(k.curve(p.t, p.b, p.c, p.d)), Bits(k.reference(p.t, p.b, p.c, p.d)));
    }
  }
  // The jump is built from the table's entries, so its halves are bit-identical to them.
  for (const Point& p : points) {
    const float expected =
        p.t < p.d * 0.5f ? RefQuinticOut(p.t, p.b, p.c, p.d) : RefQuinticIn(p.t, p.b + p.c, -p.c, p.d);
    EXPECT_EQ(Bits(L4_Easing::QuinticJump(p.t, p.b, p.c, p.d)), Bits(expected));
  }
}

}  // namespace
