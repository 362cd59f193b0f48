#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The well-formed UTF-8 sequences (RFC 3629: the shortest form only, no surrogates, nothing past
// U+10FFFF), for the pieces that check or decode the bytes of a text themselves: the stored
// texts' writer and the lean command line's reader, and the quoting of what the user gave.
class Utf8Sequence {
 public:
  Utf8Sequence() = delete;

  // The length of the valid UTF-8 sequence at s[i] (i < s.size()) and its code point into `cp`;
  // 0 when the byte there does not start one (a stray continuation byte, an overlong form, a
  // surrogate, beyond U+10FFFF or cut short).
  static size_t At(std::string_view s, size_t i, uint32_t& cp) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    if (b < 0x80) {
      cp = b;
      return 1;
    }
    size_t n = 0;
    uint32_t min = 0;
    if ((b & 0xE0) == 0xC0) {
      n = 2, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      n = 3, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      n = 4, cp = b & 0x07, min = 0x10000;
    } else {
      return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
      if ((byte(i + k) & 0xC0) != 0x80) return 0;
      cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
  }
};
