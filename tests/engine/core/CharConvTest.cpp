// The fallback the web build reads and writes numbers with, held against the desktop's standard
// library, which has the floating-point forms of from_chars and to_chars.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/CharConv.h"

namespace {

namespace fallback = engine::charconv_fallback;

// to_chars writes no terminating NUL, so the text's end comes from result.ptr, and buffer must be
// the one that call wrote into. Any failure becomes "error", so two failures compare equal
// whatever their codes.
std::string Written(std::to_chars_result result, const char* buffer) {
  return result.ec == std::errc() ? std::string(buffer, static_cast<const char*>(result.ptr)) : "error";
}

TEST(CharConvTest, TheFallbackWritesWhatTheStandardWrites) {
  std::mt19937 random(7);
  std::vector<float> values = {0.0f,
                               -0.0f,
                               1.0f,
                               0.1f,
                               0.5f,
                               1e-45f,
                               3.4028235e38f,
                               8388608.0f,
                               8388607.5f,
                               123456.78f,
                               std::numeric_limits<float>::infinity(),
                               -2.5e-10f};
  // Random bit patterns, rather than random numbers, reach the whole exponent range, both signs,
  // subnormals and NaNs. The fixed seed repeats the same values on each run.
  for (int i = 0; i < 20000; ++i) values.push_back(std::bit_cast<float>(uint32_t(random())));
  for (const float value : values) {
    if (std::isnan(value)) continue;
    // Room for the longest fixed forms: the largest float has 39 digits before the point, and
    // 1e-45 needs 45 after it.
    char ours[80], theirs[80];
    EXPECT_EQ(Written(fallback::FixedShortest(ours, ours + sizeof ours, value), ours),
              Written(std::to_chars(theirs, theirs + sizeof theirs, value, std::chars_format::fixed), theirs))
        << std::bit_cast<uint32_t>(value);
    // Below 1, with the 150 decimals that write a float exactly, as L4_Text asks.
    const double fraction = std::fabs(double(std::fmod(value, 1.0f)));
    // fmod of an infinity is NaN, so the infinities take part only in the shortest form above.
    if (!std::isfinite(fraction)) continue;
    // "0." and 150 decimals take 152 characters.
    char oursLong[200], theirsLong[200];
    EXPECT_EQ(
        Written(fallback::FixedWithPrecision(oursLong, oursLong + sizeof oursLong, fraction, 150), oursLong),
        Written(std::to_chars(theirsLong, theirsLong + sizeof theirsLong, fraction, std::chars_format::fixed,
                              150),
                theirsLong));
  }
  char small[4];
  // "12345" needs five characters and the buffer has four.
  EXPECT_EQ(fallback::FixedShortest(small, small + sizeof small, 12345.0f).ec, std::errc::value_too_large);
}

TEST(CharConvTest, TheFallbackReadsWhatTheStandardReads) {
  // No results are listed, because the standard library supplies them. Some texts are read only in
  // part, such as "1e" and "12abc"; "+1" and " 1" are refused, since from_chars takes neither a
  // leading plus nor a space. "7e-46" lies just under half the smallest float, about 7.006e-46,
  // and so is nearer to zero.
  const std::vector<std::string> texts = {"0",
                                          "-0",
                                          "1",
                                          "0.1",
                                          ".5",
                                          "5.",
                                          "1e10",
                                          "1E-3",
                                          "2.5e+7",
                                          "1e",
                                          "1e+",
                                          "-",
                                          "",
                                          ".",
                                          "inf",
                                          "-INF",
                                          "Infinity",
                                          "nan",
                                          "1e50",
                                          "1e-50",
                                          "12abc",
                                          "0x10",
                                          "+1",
                                          " 1",
                                          "3.4028235e38",
                                          "1.17549435e-38",
                                          "0.30000001192092896",
                                          "123456789012345678901234567890",
                                          "1.5e-45",
                                          "7e-46"};
  for (const std::string& text : texts) {
    const char* first = text.data();
    const char* last = first + text.size();
    float ours = -1.0f, theirs = -1.0f;
    const auto a = fallback::Parse(first, last, ours);
    const auto b = std::from_chars(first, last, theirs);
    EXPECT_EQ(a.ec, b.ec) << text;
    // The end pointers must agree too, as they tell a caller where to go on reading: for "12abc"
    // that is offset 2.
    EXPECT_EQ(a.ptr - first, b.ptr - first) << text;
    if (a.ec == std::errc() && !std::isnan(theirs)) {
      // Comparing bits tells -0 from 0, which == would not. NaNs are left out because their sign
      // and payload are not compared.
      EXPECT_EQ(std::bit_cast<uint32_t>(ours), std::bit_cast<uint32_t>(theirs)) << text;
    }
    double oursWide = -1.0, theirsWide = -1.0;
    // The double form is checked on its own because its range differs: "1e50" is too large for a
    // float but fits a double.
    const auto c = fallback::Parse(first, last, oursWide);
    const auto d = std::from_chars(first, last, theirsWide);
    EXPECT_EQ(c.ec, d.ec) << text;
    if (c.ec == std::errc() && !std::isnan(theirsWide)) {
      EXPECT_EQ(oursWide, theirsWide) << text;
    }
  }
}

}  // namespace
