// The browser build reads the stored texts through nlohmann's SAX reader instead of simdjson.
// Fed arbitrary bytes, it must accept exactly what the reference accepts and give the same
// range and flags. Its one known difference is a frequency written "-0", which it reads as 0:
// the maps are compared by value, where -0 and 0 are equal.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/SameAsReference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RequireSameAsReference(std::string_view(reinterpret_cast<const char*>(data), size), "the browser's");
  return 0;
}
