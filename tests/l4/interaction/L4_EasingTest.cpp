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

// Golden values: each curve at awkward points (thirds, tenths, mixed magnitudes), as the bits
// of the float it must give. They were worked out apart from this code, one rounded
// single-precision operation at a time in the order of the curves' formulas, so a fused
// multiply-add, another order of operations or a double-precision step would change the last
// bits. QuinticJump's halves are the table's QuinticOut and QuinticIn.
TEST(L4_EasingTest, EveryCurveGivesItsGoldenValuesToTheLastBit) {
  struct Point {
    float t, b, c, d;
  };
  const Point points[] = {{0.1f, 0.3f, 0.7f, 0.3f},
                          {0.2f, -1.1f, 1234.567f, 0.7f},
                          {1.0f / 3.0f, 100.1f, -0.013f, 1.1f},
                          {0.123f, 1e-3f, 3.0f, 0.2f},
                          {0.9f, 7.7f, 0.1f, 0.95f}};
  struct Case {
    const char* name;
    L4_EasingFunc curve;
    uint32_t bits[5];
  };
  const Case cases[] = {
      {"Linear", L4_Easing::Linear, {0x3F088888u, 0x43AFD114u, 0x42C8312Fu, 0x3FEC49BBu, 0x40F96E7Cu}},
      // 0.533333302, 351.633423, 100.096062, 1.84600008, 7.79473686
      {"QuadraticIn",
       L4_Easing::QuadraticIn,
       {0x3EC16C17u, 0x42C75CABu, 0x42C83297u, 0x3F915DCDu, 0x40F945A3u}},
      // 0.377777785, 99.6809921, 100.098808, 1.13567507, 7.78975058
      {"QuadraticOut",
       L4_Easing::QuadraticOut,
       {0x3F305B06u, 0x4416E580u, 0x42C82FC7u, 0x40239AD4u, 0x40F99754u}},
      // 0.688888907, 603.585938, 100.093315, 2.55632496, 7.79972267
      {"QuadraticInOut",
       L4_Easing::QuadraticInOut,
       {0x3EE93E94u, 0x43487644u, 0x42C831FAu, 0x40072546u, 0x40F9950Fu}},
      // 0.455555558, 200.461975, 100.09761, 2.11164999, 7.79944563
      {"QuarticIn", L4_Easing::QuarticIn, {0x3E9E0652u, 0x40E4108Du, 0x42C83325u, 0x3EDC3E41u, 0x40F8FA47u}},
      // 0.30864197, 7.12702036, 100.099892, 0.43016246, 7.78055143
      {"QuarticOut",
       L4_Easing::QuarticOut,
       {0x3F5C9A3Bu, 0x44640658u, 0x42C82E1Du, 0x403BD87Cu, 0x40F99998u}},
      // 0.86172837, 912.099121, 100.090065, 2.93508816, 7.79999924
      {"QuinticIn", L4_Easing::QuinticIn, {0x3E9B132Du, 0x3FA012EBu, 0x42C8332Fu, 0x3E87A58Cu, 0x40F8D78Cu}},
      // 0.302880675, 1.25057733, 100.099968, 0.264934897, 7.77631187
      {"QuinticOut",
       L4_Easing::QuinticOut,
       {0x3F6866D2u, 0x447AFAC9u, 0x42C82DA3u, 0x403E709Fu, 0x40F99999u}},
      // 0.907818913, 1003.91852, 100.089134, 2.97562385, 7.79999971
      {"QuinticJump",
       L4_Easing::QuinticJump,
       {0x3F6866D2u, 0x447AFAC9u, 0x42C82DA3u, 0x402F2C13u, 0x40F72873u}},
      // 0.907818913, 1003.91852, 100.089134, 2.73706508, 7.72368765
  };
  for (const Case& k : cases) {
    for (size_t i = 0; i < 5; ++i) {
      const Point& p = points[i];
      SCOPED_TRACE(std::string(k.name) + " at point " + std::to_string(i));
      EXPECT_EQ(Bits(k.curve(p.t, p.b, p.c, p.d)), k.bits[i]);
    }
  }
}

}  // namespace
