// The lean command line reads the stored texts with the range store's own JSON reader
// (JsonEventsDirect.cpp) instead of simdjson. Fed arbitrary bytes, it must accept exactly what the
// reference accepts and give the same range and flags (compared by value, as for the browser's
// reader).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/SameAsReference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RequireSameAsReference(std::string_view(reinterpret_cast<const char*>(data), size), "the lean");
  return 0;
}
