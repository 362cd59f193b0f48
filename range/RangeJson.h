#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "range/RangeMaps.h"

// The stored text forms of a range and of its out-of-range flags, and their readers.
//
// Writing follows one fixed format: no whitespace; members in the maps' enumeration order;
// combo keys as decimal strings; every frequency as the shortest plain decimal text that reads
// back to the same 32-bit float ("." as the separator, no exponent, no trailing zeros, no point
// for whole numbers); strings with \" \\ \b \f \n \r \t and every other character outside
// 32..126 as \u and four lower-case hex digits of its UTF-16 code units.
//
// Reading returns nothing, never a partial map, for any text that is not valid UTF-8 JSON of
// the expected shape, or whose values do not convert. Values convert through their text form,
// so numbers and booleans written as JSON strings are accepted too. Members keep text order;
// a repeated key overwrites the earlier entry in its place.
class RangeJson {
 public:
  RangeJson() = delete;

  static std::string WriteRange(const RangeParams& range);
  static std::string WriteOutOfRange(const OutOfRangeMap& flags);
  // The same into `text`, replacing its contents; a caller that writes often can keep one
  // string and its capacity.
  static void WriteRange(const RangeParams& range, std::string& text);
  static void WriteOutOfRange(const OutOfRangeMap& flags, std::string& text);

  static std::optional<RangeParams> ParseRange(std::string_view text);
  static std::optional<OutOfRangeMap> ParseOutOfRange(std::string_view text);

  // The pieces of the format, for callers and tests that need one value at a time.
  //
  // Non-finite values have no JSON form; the editor never makes one. Writing one is a
  // programming error (asserted); a release build writes 0 so the text stays readable.
  static void AppendNumber(std::string& out, float value);
  // `text` is UTF-8; a byte that does not start a valid sequence is written as U+FFFD.
  static void AppendString(std::string& out, std::string_view text);
  // The text form of a frequency: optional sign, decimal digits with an optional "." part and
  // an optional exponent. Fails for anything else (spaces, "inf", "nan", hex) and for values
  // outside the float's range: overflow to infinity, or a non-zero text that rounds to zero.
  // Denormal values that stay non-zero are kept.
  static std::optional<float> ParseFloat(std::string_view text);
  // A combo key: optional sign and decimal digits, within the 32-bit signed range.
  static std::optional<int32_t> ParseComboKey(std::string_view text);
  // "true" or "false" in any letter case.
  static std::optional<bool> ParseBool(std::string_view text);
};
