#include "l4/services/L4_Text.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/CharConv.h"

namespace {

// Decimal digits of a magnitude, without sign.
std::string Digits(uint64_t magnitude) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
  return std::string(buffer, result.ptr);
}

// The magnitude of any 64-bit value, computed in unsigned arithmetic so that the most negative
// value does not overflow.
uint64_t Magnitude(int64_t number) {
  return number < 0 ? uint64_t{0} - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
}

// Truncation toward zero into 64 bits. A float outside that range (or NaN) has no integer value
// there and converting it would be undefined, so it saturates (NaN counts as 0).
int64_t TruncateToInt64(float number) {
  if (std::isnan(number)) return 0;
  // 2^63 is exactly representable as a float; every float below it fits.
  constexpr float kLimit = 9223372036854775808.0f;
  if (number >= kLimit) return std::numeric_limits<int64_t>::max();
  if (number <= -kLimit) return -std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(number);
}

}  // namespace

std::string L4_Text::NumberFormat(int64_t number) {
  const std::string digits = Digits(Magnitude(number));
  std::string result;
  result.reserve(digits.size() + digits.size() / 3 + 1);
  const size_t count = digits.size();
  for (size_t i = 0; i < count; ++i) {
    // Digits still to come after this one; a separator follows every third from the right.
    result.push_back(digits[i]);
    const size_t remaining = count - 1 - i;
    if (remaining != 0 && remaining % 3 == 0) result.push_back(',');
  }
  if (number < 0) result.insert(result.begin(), '-');
  return result;
}

// The fractional part is the single-precision remainder of number divided by 1, written from
// its exact binary value and cut toward zero after rightCount digits, filled with zeros when
// the value has fewer decimals. Cutting (never rounding) keeps the integer part as it is: a
// rounded 0.999 could otherwise read as "x.00" for the wrong integer. A negative number whose
// integer part is 0 keeps its "-" ("-0.50" for -0.5), so the text never loses the sign of the
// number; a negative zero is not negative and is written without it. A number without a finite
// remainder (infinity, NaN) gets zeros.
std::string L4_Text::NumberFormat(float number, int32_t rightCount) {
  const int64_t integerPart = TruncateToInt64(number);
  std::string result = NumberFormat(integerPart);
  if (rightCount <= 0) return result;
  if (integerPart == 0 && number < 0.0f) result.insert(result.begin(), '-');

  const float remainder = std::isfinite(number) ? std::fmod(number, 1.0f) : 0.0f;
  // Every float below 1 in magnitude is a multiple of 2^-149, so 150 decimals write it exactly
  // and to_chars does no rounding at all.
  char buffer[160];
  const auto written =
      engine::ToCharsFixed(buffer, buffer + sizeof buffer, std::fabs(static_cast<double>(remainder)), 150);
  assert(written.ec == std::errc());
  const std::string_view text(buffer, static_cast<size_t>(written.ptr - buffer));
  const std::string_view decimals = text.substr(text.find('.') + 1);

  result.push_back('.');
  const size_t wanted = static_cast<size_t>(rightCount);
  result.append(decimals.substr(0, wanted));
  if (wanted > decimals.size()) result.append(wanted - decimals.size(), '0');
  return result;
}

std::string L4_Text::TimeText(int32_t timeInt) {
  // C++ division truncates toward zero, so a negative value keeps its sign in the seconds.
  const int32_t days = timeInt / 86400;
  const int32_t hours = timeInt % 86400 / 3600;
  const int32_t minutes = timeInt % 3600 / 60;
  const int32_t seconds = timeInt % 60;
  std::string result;
  if (timeInt >= 86400) result += std::to_string(days) + "日";
  if (timeInt >= 3600) result += std::to_string(hours) + "時間";
  if (timeInt >= 60) result += std::to_string(minutes) + "分";
  result += std::to_string(seconds) + "秒";
  return result;
}

std::string L4_Text::ZeroFill(int32_t number, int32_t digits) {
  assert(digits >= 0 && digits <= 99);
  const std::string magnitude = Digits(Magnitude(number));
  std::string result = number < 0 ? "-" : "";
  const size_t width = static_cast<size_t>(digits < 0 ? 0 : digits);
  if (magnitude.size() < width) result.append(width - magnitude.size(), '0');
  result += magnitude;
  return result;
}

float L4_Text::MeterScale(float meterValue, float maxValue) {
  if (meterValue < 0.0f) return 0.0f;
  if (maxValue < 0.0f) return 1.0f;
  const float quotient = meterValue / maxValue;
  // A NaN quotient (0 / 0) fails the comparison and is returned unchanged.
  if (quotient > 1.0f) return 1.0f;
  return quotient;
}
