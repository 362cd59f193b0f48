/*
 * Compares the L4_Text formatting functions with tables of inputs and exact expected strings,
 * without an engine or fixture. Each test loops over its rows with EXPECT, so one wrong row does
 * not hide the others, and most failures print the input. The rows concentrate on limits, signs
 * and zero, where a change to the arithmetic shows first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "l4/services/L4_Text.h"

namespace {

TEST(L4_TextTest, NumberFormatGroupsDigitsByThree) {
  struct Case {
    int64_t number;
    const char* text;
  };
  const std::vector<Case> cases = {
      {0, "0"},
      {7, "7"},
      {100, "100"},
      {999, "999"},
      {1000, "1,000"},
      {-1234, "-1,234"},
      {-999999, "-999,999"},
      {1234567, "1,234,567"},
      {std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"},
      {-std::numeric_limits<int64_t>::max(), "-9,223,372,036,854,775,807"},
      // Outside the documented range, but its magnitude must not overflow.
      {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const Case& k : cases) EXPECT_EQ(L4_Text::NumberFormat(k.number), k.text) << k.number;
}

TEST(L4_TextTest, NumberFormatWithDecimals) {
  struct Case {
    float number;
    // Zero or a negative count drops the decimals together with the point. A larger count than the
    // value has digits is filled with zeros.
    int32_t rightCount;
    // A std::string and not a const char*, because the last row builds its text: one 5 and 159
    // zeros make the 160 decimals.
    std::string text;
  };
  const std::vector<Case> cases = {
      {1234.9f, 0, "1,234"},
      {1234.9f, -3, "1,234"},
      {-1234.9f, 0, "-1,234"},
      // 1234.9f is 1234.9000244140625: cut, never rounded up.
      {1234.9f, 2, "1,234.90"},
      {1234.9f, 6, "1,234.900024"},
      {0.999f, 2, "0.99"},
      {2.5f, 4, "2.5000"},
      {3.0f, 2, "3.00"},
      {-3.0f, 2, "-3.00"},
      {-1234.25f, 3, "-1,234.250"},
      // The sign survives an integer part of 0, but a negative zero is not negative.
      {-0.5f, 2, "-0.50"},
      {-0.0f, 2, "0.00"},
      // The exact value 0.5 has one decimal; the rest is filled.
      {0.5f, 160, "0." + std::string("5") + std::string(159, '0')},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(L4_Text::NumberFormat(k.number, k.rightCount), k.text) << k.number << " " << k.rightCount;
  }
}

TEST(L4_TextTest, NumberFormatOfFloatsWithoutAnInt64Value) {
  // Converting these to a 64-bit integer directly would be undefined; they saturate instead.
  EXPECT_EQ(L4_Text::NumberFormat(std::numeric_limits<float>::infinity(), 1), "9,223,372,036,854,775,807.0");
  // Saturation is symmetric: the negative limit ends in 807, the negated int64 maximum, and not in
  // 808 like the int64 minimum.
  EXPECT_EQ(L4_Text::NumberFormat(-1e30f, 0), "-9,223,372,036,854,775,807");
  EXPECT_EQ(L4_Text::NumberFormat(std::nanf(""), 2), "0.00");
}

// Once a larger unit appears, every smaller one follows even when it is 0, so 3600 gives 1時間0分0秒.
// The int32 maximum splits into 24855 days and 11647 seconds, which is 3 hours, 14 minutes and 7
// seconds.
TEST(L4_TextTest, TimeTextWritesFromTheLargestUnit) {
  struct Case {
    int32_t seconds;
    const char* text;
  };
  const std::vector<Case> cases = {
      {0, "0秒"},
      {45, "45秒"},
      {59, "59秒"},
      {60, "1分0秒"},
      {61, "1分1秒"},
      {3599, "59分59秒"},
      {3600, "1時間0分0秒"},
      {86399, "23時間59分59秒"},
      {86400, "1日0時間0分0秒"},
      {86400 + 3600 + 60 + 1, "1日1時間1分1秒"},
      {-5, "-5秒"},
      {-65, "-5秒"},
      {std::numeric_limits<int32_t>::max(), "24855日3時間14分7秒"},
  };
  for (const Case& k : cases) EXPECT_EQ(L4_Text::TimeText(k.seconds), k.text) << k.seconds;
}

TEST(L4_TextTest, ZeroFill) {
  struct Case {
    // digits is a minimum that leaves out the sign: -7 with 3 gives -007, and 1234 with 2 stays
    // whole. The int32 minimum has 10 digits, so a width of 12 adds two zeros.
    int32_t number, digits;
    const char* text;
  };
  const std::vector<Case> cases = {
      {7, 3, "007"},       {-7, 3, "-007"},
      {1234, 2, "1234"},   {5, 0, "5"},
      {0, 2, "00"},        {0, 0, "0"},
      {-1234, 2, "-1234"}, {std::numeric_limits<int32_t>::min(), 12, "-002147483648"},
  };
  for (const Case& k : cases) EXPECT_EQ(L4_Text::ZeroFill(k.number, k.digits), k.text) << k.number;
  EXPECT_EQ(L4_Text::ZeroFill(1, 99), std::string(98, '0') + "1");
}

TEST(L4_TextTest, MeterScale) {
  struct Case {
    float value, max, expected;
  };
  // The result is value / max held between 0 and 1, but a negative max gives 1 whatever the ratio:
  // 3 / -1 would be -3, yet 1 is expected.
  const std::vector<Case> cases = {
      {5, 10, 0.5f}, {15, 10, 1}, {-1, 10, 0}, {3, -1, 1}, {3, 0, 1}, {0, 10, 0}, {0, -1, 1}, {10, 10, 1},
  };
  for (const Case& k : cases)
    EXPECT_EQ(L4_Text::MeterScale(k.value, k.max), k.expected) << k.value << "/" << k.max;
  // 0 / 0 is not a number and passes the cap unchanged.
  EXPECT_TRUE(std::isnan(L4_Text::MeterScale(0, 0)));
}

}  // namespace
