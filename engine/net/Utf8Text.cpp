#include "engine/net/Utf8Text.h"

#include <cstdint>

namespace engine {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Scans the sequence that starts at `at` and returns how many bytes it spans. A well-formed
// sequence sets `valid`; an ill-formed one spans its maximal well-formed prefix (at least one
// byte), which is replaced by one U+FFFD as the Unicode standard recommends. The ranges of the
// second byte follow the table of well-formed sequences, which rules out overlong forms,
// surrogates and values above U+10FFFF.
size_t Scan(std::string_view s, size_t at, bool& valid) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[at + i]); };
  const size_t left = s.size() - at;
  const uint8_t b0 = byte(0);
  valid = false;
  if (b0 < 0x80) {
    valid = true;
    return 1;
  }
  uint8_t lo = 0x80, hi = 0xBF;
  size_t length;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 1;
  }
  if (left < 2 || byte(1) < lo || byte(1) > hi) return 1;
  for (size_t i = 2; i < length; ++i) {
    if (i >= left || !IsContinuation(byte(i))) return i;
  }
  valid = true;
  return length;
}

}  // namespace

std::string Utf8Text::Decode(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::string out;
  out.reserve(bytes.size());
  size_t at = 0;
  while (at < bytes.size()) {
    bool valid;
    const size_t length = Scan(bytes, at, valid);
    if (valid) {
      out.append(bytes.substr(at, length));
    } else {
      out.append(kReplacement);
    }
    at += length;
  }
  return out;
}

}  // namespace engine
