// The lean command line reads the stored texts with the range store's own JSON reader
// (JsonEventsDirect.cpp) instead of simdjson. Fed arbitrary bytes, it must accept exactly what the
// reference accepts and give the same range and flags (compared by value, as for the browser's
// reader).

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
  Require(range.has_value() == expectedRange.has_value(), "the lean range reader and the reference disagree");
  if (range) Require(*range == *expectedRange, "the lean range reader gives another range");
  const auto flags = RangeJson::ParseOutOfRange(text);
  const auto expectedFlags = reference::ParseOutOfRange(text);
  Require(flags.has_value() == expectedFlags.has_value(), "the lean flags reader and the reference disagree");
  if (flags) Require(*flags == *expectedFlags, "the lean flags reader gives other flags");
  return 0;
}
