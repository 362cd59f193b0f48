#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A piece of what the user gave (an item of a range text, a command-line argument) made fit to
// quote in a message: at most `longest` characters of it, then "…" when there was more, with
// every control character (C0, DEL and C1) and every byte that is not part of valid UTF-8
// written as \x and two hex digits. A message then stays one short line whatever it quotes:
// a 10 MB argument, a NUL or a stray byte of another encoding cannot reach the terminal or the
// screen as they are.
class QuotedText {
 public:
  QuotedText() = delete;

  static constexpr std::size_t kLongest = 40;

  static std::string Of(std::string_view text, std::size_t longest = kLongest);
  // The same between double quotes: "\"AKx\"".
  static std::string Quoted(std::string_view text, std::size_t longest = kLongest);
};
