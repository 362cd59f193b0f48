#pragma once

#include <cstdint>
#include <string>

// Number and duration formatting for on-screen texts. Stateless; every operation is class-wide.
class L4_Text {
 public:
  L4_Text() = delete;

  // Decimal with a "," between every group of three digits counted from the right.
  static std::string NumberFormat(int64_t number);
  // The integer part (truncated toward zero) as above; for a positive rightCount followed by "."
  // and rightCount digits of the remainder.
  static std::string NumberFormat(float number, int32_t rightCount);
  // Seconds as days, hours, minutes and seconds with Japanese unit words, from the largest unit
  // that the value reaches.
  static std::string TimeText(int32_t timeInt);
  // At least `digits` digits (0 to 99), filled with leading zeros after any "-".
  static std::string ZeroFill(int32_t number, int32_t digits);
  // The share of a gauge that meterValue fills, capped at 1.
  static float MeterScale(float meterValue, float maxValue);
};
