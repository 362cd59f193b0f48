/*
 * Walks the text one UTF-8 sequence at a time, copying printable sequences whole and escaping the
 * rest.
 */
#include "range/QuotedText.h"

#include <cstdint>

#include "range/Utf8Sequence.h"

namespace {

// Unsigned, so the shift stays within kHex: 0x9F gives "\x9f".
void AppendEscaped(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

}  // namespace

std::string QuotedText::Of(std::string_view text, std::size_t longest) {
  std::string out;
  size_t characters = 0;
  for (size_t i = 0; i < text.size();) {
    // Tested only while text remains, so exactly `longest` characters get no ellipsis.
    if (characters == longest) return out + "…";
    ++characters;
    uint32_t cp = 0;
    const size_t n = Utf8Sequence::At(text, i, cp);
    if (n == 0 || cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
      // A control character is escaped byte by byte and counts as one character.
      const size_t bytes = n == 0 ? 1 : n;
      // U+0085, stored as C2 85, becomes "\xc2\x85"; an invalid byte advances by one.
      for (size_t k = 0; k < bytes; ++k) AppendEscaped(out, static_cast<unsigned char>(text[i + k]));
      i += bytes;
      continue;
    }
    out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

std::string QuotedText::Quoted(std::string_view text, std::size_t longest) {
  return "\"" + Of(text, longest) + "\"";
}
