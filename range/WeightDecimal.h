#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The precision at which weights are read from texts, kept and written back: whole units of
// 0.0001. A weight in the range model is a float, and a float cannot hold 0.1 or 0.35 exactly;
// a weight read from a text is therefore kept as the float nearest to its four-decimal value,
// whose shortest decimal form is that value again ("0.35", never "0.34999999"). The weights the
// brush paints (0, 0.25, 0.5, 0.75 and 1) are whole units, so their floats and stored texts are
// the same as before weights were rounded.
//
// Texts are read exactly first, in units of 10^-9 (the decimals past the ninth are rounded
// away), so that sums and comparisons of what a text says are exact; only the values that are
// kept are rounded to units.
class WeightDecimal {
 public:
  WeightDecimal() = delete;

  // 1 in units, and the units of exact reading per unit.
  static constexpr int32_t kOne = 10000;
  static constexpr int64_t kExactOne = 1000000000;
  static constexpr int64_t kExactPerUnit = kExactOne / kOne;

  // The nearest unit to a weight (halves away from zero).
  static int32_t ToUnits(double weight);
  // The float nearest to `units` / 10000.
  static float FromUnits(int32_t units);
  // The float weight rounded to the nearest unit.
  static float Rounded(float weight) { return FromUnits(ToUnits(weight)); }
  // The nearest unit to an exact value (halves up; exact values are never negative).
  static int32_t UnitsOfExact(int64_t exact);

  // "0", "1", "0.35", "0.0001": the shortest plain decimal of `units`.
  static std::string Text(int32_t units);
  // The shortest plain decimal of an exact value, up to nine decimals.
  static std::string ExactText(int64_t exact);

  // A weight as texts write it: a plain decimal from 0 to 1 ("1", "0.5", ".5", "0.125"),
  // read exactly; nothing for anything else (a sign, an exponent, a value above 1).
  static std::optional<int64_t> ReadExact(std::string_view text);
};
