#pragma once

// The check of a fuzz target for a form of the range store's readers built on another JSON
// reader than the reference's (the browser's on nlohmann, the lean command line's on its own):
// fed arbitrary bytes, it must accept exactly what the reference accepts and give the same range
// and flags. The maps are compared by value, where -0 and 0 are equal.

#include <string>
#include <string_view>

#include "fuzz/ReferenceReader.h"
#include "fuzz/RoundTrip.h"
#include "range/RangeJson.h"

// `reader` names the form in the messages ("the browser's" ...).
inline void RequireSameAsReference(std::string_view text, const char* reader) {
  const auto require = [reader](bool condition, const char* what) {
    if (!condition) Require(false, (std::string(reader) + what).c_str());
  };
  const auto range = RangeJson::ParseRange(text);
  const auto expectedRange = reference::ParseRange(text);
  require(range.has_value() == expectedRange.has_value(), " range reader and the reference disagree");
  if (range) require(*range == *expectedRange, " range reader gives another range");
  const auto flags = RangeJson::ParseOutOfRange(text);
  const auto expectedFlags = reference::ParseOutOfRange(text);
  require(flags.has_value() == expectedFlags.has_value(), " flags reader and the reference disagree");
  if (flags) require(*flags == *expectedFlags, " flags reader gives other flags");
}
