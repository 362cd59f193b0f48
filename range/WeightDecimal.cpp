#include "range/WeightDecimal.h"

#include <algorithm>
#include <climits>
#include <cmath>

int32_t WeightDecimal::ToUnits(double weight) {
  // A float weight times 10000 is exact enough in double for the nearest unit, and so is the sum
  // of two of them; a stored text may hold any float, so far-off values are clamped.
  const double scaled = weight * kOne;
  if (!(std::fabs(scaled) < 2e9)) return scaled > 0 ? INT32_MAX : (scaled < 0 ? -INT32_MAX : 0);
  return static_cast<int32_t>(std::lround(scaled));
}

float WeightDecimal::FromUnits(int32_t units) {
  // The quotient in double is the double nearest to the exact value, and converting that to
  // float gives the float nearest to the exact value: a value units / 10000 that is not itself
  // a float lies more than 2^-40 of its size from every midpoint between two floats, far more
  // than the double's error of 2^-53.
  return static_cast<float>(static_cast<double>(units) / kOne);
}

int32_t WeightDecimal::UnitsOfExact(int64_t exact) {
  return static_cast<int32_t>((exact + kExactPerUnit / 2) / kExactPerUnit);
}

namespace {

// `value` / 10^`decimals` as the shortest plain decimal.
std::string Fixed(int64_t value, int decimals) {
  const bool negative = value < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  uint64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  std::string out = negative ? "-" : "";
  out += std::to_string(magnitude / scale);
  uint64_t fraction = magnitude % scale;
  if (fraction == 0) return out;
  std::string digits = std::to_string(fraction);
  digits.insert(0, static_cast<size_t>(decimals) - digits.size(), '0');
  while (digits.back() == '0') digits.pop_back();
  return out + "." + digits;
}

}  // namespace

std::string WeightDecimal::Text(int32_t units) { return Fixed(units, 4); }

std::string WeightDecimal::ExactText(int64_t exact) { return Fixed(exact, 9); }

std::optional<int64_t> WeightDecimal::ReadExact(std::string_view text) {
  int64_t whole = 0;
  size_t i = 0, digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    // Leading zeros may be many; a value above 1 is refused below however it is written.
    whole = std::min<int64_t>(whole * 10 + (text[i] - '0'), 10);
  }
  int64_t fraction = 0;
  bool beyond = false;  // a digit other than 0 past the ninth decimal
  if (i < text.size() && text[i] == '.') {
    ++i;
    int64_t scale = kExactOne / 10;
    bool roundUp = false;
    for (size_t place = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++place, ++digits) {
      const int digit = text[i] - '0';
      if (place < 9) {
        fraction += digit * scale;
        scale /= 10;
      } else {
        if (place == 9) roundUp = digit >= 5;
        beyond = beyond || digit != 0;
      }
    }
    if (roundUp) ++fraction;
  }
  if (digits == 0 || i != text.size()) return std::nullopt;
  const int64_t value = whole * kExactOne + fraction;
  if (whole > 1 || (whole == 1 && (fraction > 0 || beyond))) return std::nullopt;
  return std::min(value, kExactOne);
}
