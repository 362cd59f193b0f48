// The browser build reads the stored texts through nlohmann's SAX reader instead of simdjson.
// Fed arbitrary bytes, it must accept exactly what the reference accepts and give the same
// range and flags. Its one known difference is a frequency written "-0", which it reads as 0:
// the maps are compared by value, where -0 and 0 are equal.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/ReferenceReader.h"
#include "fuzz/RoundTrip.h"
#include "range/RangeJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto range = RangeJson::ParseRange(text);
  const auto expectedRange = reference::ParseRange(text);
  Require(range.has_value() == expectedRange.has_value(),
          "the browser's range reader and the reference disagree");
  if (range) Require(*range == *expectedRange, "the browser's range reader gives another range");
  const auto flags = RangeJson::ParseOutOfRange(text);
  const auto expectedFlags = reference::ParseOutOfRange(text);
  Require(flags.has_value() == expectedFlags.has_value(),
          "the browser's flags reader and the reference disagree");
  if (flags) Require(*flags == *expectedFlags, "the browser's flags reader gives other flags");
  return 0;
}
