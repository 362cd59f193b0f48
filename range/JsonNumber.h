#pragma once

#include <cstddef>
#include <string_view>

// JSON's number grammar, -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?, for the JSON readers
// that must check a number's text themselves: simdjson hands a number back as its raw text
// unchecked, and the lean command line's reader scans it from the bytes.
class JsonNumber {
 public:
  JsonNumber() = delete;

  // The length of the number at the start of `text`, or 0 when what starts there is not one (no
  // digit, a leading 0 followed by a digit, a point or an exponent without digits after it).
  static size_t Length(std::string_view text) {
    size_t i = text.starts_with('-') ? 1 : 0;
    const auto digits = [&] {
      const size_t from = i;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
      return i - from;
    };
    const size_t whole = digits();
    if (whole == 0 || (whole > 1 && text[i - whole] == '0')) return 0;
    if (i < text.size() && text[i] == '.') {
      ++i;
      if (digits() == 0) return 0;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
      ++i;
      if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
      if (digits() == 0) return 0;
    }
    return i;
  }
};
