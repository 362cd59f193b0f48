#pragma once

#include <string>
#include <string_view>

namespace engine {

// Decoding of bytes that should be UTF-8 text, as a text reader does it: a leading byte order
// mark is dropped and every ill-formed sequence becomes U+FFFD, so the result is always valid
// UTF-8 whatever the server sent.
class Utf8Text {
 public:
  Utf8Text() = delete;
  static std::string Decode(std::string_view bytes);
};

}  // namespace engine
