#pragma once

// Floating-point from_chars and to_chars as the C++ standard gives them, on every toolchain the
// project builds with. The web toolchain's libc++ (14) has them for integers only, so there the
// functions below fall back to the C library; everywhere else they are the standard's. Shared
// code reads and writes numbers through these, the same way on every platform.
//
// The fallback's from_chars takes what from_chars takes in its default (general) format: an
// optional '-', digits with an optional fraction and exponent, or inf, infinity and nan; the
// longest such prefix is converted by the C library, whose strtod rounds correctly, and only "."
// is a decimal point (the page never changes the C locale).
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace engine {

// The fallback, built on every platform so that the desktop's tests can hold it against the
// standard library's.
namespace charconv_fallback {

inline bool StartsWithNoCase(const char* first, const char* last, const char* word) {
  const size_t n = std::strlen(word);
  if (size_t(last - first) < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(first[i])) != word[i]) return false;
  return true;
}

// The end of the longest prefix of [first, last) that is a number in the general format, or
// `first` when none is.
inline const char* NumberEnd(const char* first, const char* last) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (StartsWithNoCase(p, last, "infinity")) return p + 8;
  if (StartsWithNoCase(p, last, "inf") || StartsWithNoCase(p, last, "nan")) return p + 3;
  const char* digits = p;
  while (p != last && std::isdigit(static_cast<unsigned char>(*p))) ++p;
  bool any = p != digits;
  if (p != last && *p == '.') {
    const char* fraction = ++p;
    while (p != last && std::isdigit(static_cast<unsigned char>(*p))) ++p;
    any = any || p != fraction;
  }
  if (!any) return first;
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* e = p + 1;
    if (e != last && (*e == '+' || *e == '-')) ++e;
    const char* expDigits = e;
    while (e != last && std::isdigit(static_cast<unsigned char>(*e))) ++e;
    if (e != expDigits) p = e;
  }
  return p;
}

template <class T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
  const char* end = NumberEnd(first, last);
  if (end == first) return {first, std::errc::invalid_argument};
  const std::string text(first, end);
  errno = 0;
  char* stop = nullptr;
  const T parsed =
      sizeof(T) == sizeof(float) ? T(std::strtof(text.c_str(), &stop)) : T(std::strtod(text.c_str(), &stop));
  // The C library also says ERANGE for a subnormal result, which from_chars gives as it is; only
  // a number too large, or too small to be told from zero, is out of range.
  if (errno == ERANGE && (parsed == 0 || std::isinf(parsed))) return {end, std::errc::result_out_of_range};
  value = parsed;
  return {end, std::errc{}};
}

inline std::to_chars_result Copy(char* first, char* last, const char* text, size_t size) {
  if (size_t(last - first) < size) return {last, std::errc::value_too_large};
  std::memcpy(first, text, size);
  return {first + size, std::errc{}};
}

// Fixed notation with `precision` decimals: the C library's printf writes the exact decimal
// value rounded once, as to_chars does.
inline std::to_chars_result FixedWithPrecision(char* first, char* last, double value, int precision) {
  char buffer[400];
  const int size = std::snprintf(buffer, sizeof buffer, "%.*f", precision, value);
  if (size < 0 || size_t(size) >= sizeof buffer) return {last, std::errc::value_too_large};
  return Copy(first, last, buffer, size_t(size));
}

// Fixed notation without a precision: the fewest significant digits that read back to the same
// float, placed around the point; a float of 2^23 or more is a whole number and is written whole
// and exact, as the standard libraries do.
inline std::to_chars_result FixedShortest(char* first, char* last, float value) {
  if (std::isnan(value))
    return Copy(first, last, std::signbit(value) ? "-nan" : "nan", std::signbit(value) ? 4 : 3);
  if (std::isinf(value)) return Copy(first, last, value < 0 ? "-inf" : "inf", value < 0 ? 4 : 3);
  if (std::fabs(value) >= 8388608.0f) return FixedWithPrecision(first, last, double(value), 0);
  char scientific[32];
  int digits = 1;
  for (; digits < 9; ++digits) {
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, double(value));
    if (std::strtof(scientific, nullptr) == value) break;
  }
  std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, double(value));
  // "-d.ddde±x": the significant digits and the exponent of the first one.
  std::string text(scientific);
  const bool negative = text[0] == '-';
  const size_t e = text.find('e');
  const int exponent = std::atoi(text.c_str() + e + 1);
  std::string significant;
  for (size_t i = negative ? 1 : 0; i < e; ++i)
    if (text[i] != '.') significant.push_back(text[i]);
  while (significant.size() > 1 && significant.back() == '0') significant.pop_back();
  std::string out = negative ? "-" : "";
  const int count = int(significant.size());
  if (exponent < 0) {
    out += "0." + std::string(size_t(-exponent - 1), '0') + significant;
  } else if (exponent + 1 >= count) {
    out += significant + std::string(size_t(exponent + 1 - count), '0');
  } else {
    out += significant.substr(0, size_t(exponent + 1)) + "." + significant.substr(size_t(exponent + 1));
  }
  return Copy(first, last, out.data(), out.size());
}

}  // namespace charconv_fallback

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
#define RB_CHARCONV_FALLBACK 1
#endif

// from_chars in the general format.
inline std::from_chars_result FromChars(const char* first, const char* last, float& value) {
#ifdef RB_CHARCONV_FALLBACK
  return charconv_fallback::Parse(first, last, value);
#else
  return std::from_chars(first, last, value, std::chars_format::general);
#endif
}
inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
#ifdef RB_CHARCONV_FALLBACK
  return charconv_fallback::Parse(first, last, value);
#else
  return std::from_chars(first, last, value, std::chars_format::general);
#endif
}
// to_chars in fixed notation without a precision: the shortest plain decimal that reads back to
// the same float.
inline std::to_chars_result ToCharsFixed(char* first, char* last, float value) {
#ifdef RB_CHARCONV_FALLBACK
  return charconv_fallback::FixedShortest(first, last, value);
#else
  return std::to_chars(first, last, value, std::chars_format::fixed);
#endif
}
// to_chars in fixed notation with `precision` decimals.
inline std::to_chars_result ToCharsFixed(char* first, char* last, double value, int precision) {
#ifdef RB_CHARCONV_FALLBACK
  return charconv_fallback::FixedWithPrecision(first, last, value, precision);
#else
  return std::to_chars(first, last, value, std::chars_format::fixed, precision);
#endif
}

}  // namespace engine
