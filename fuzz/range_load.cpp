// Feeds arbitrary bytes to the range reader (and, for coverage of the shared paths, to the
// flags reader). The reader must accept exactly what the simdjson-based reference accepts and
// give the same maps. Whatever it accepts is written and read again: the second read must
// succeed, give the same maps, and write the same text again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/ReferenceReader.h"
#include "fuzz/RoundTrip.h"
#include "range/RangeJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)RangeJson::ParseOutOfRange(text);
  const auto range = RangeJson::ParseRange(text);
  const auto expected = reference::ParseRange(text);
  Require(range.has_value() == expected.has_value(), "the reader and the reference disagree on acceptance");
  if (!range) return 0;
  Require(SameBits(*range, *expected), "the reader and the reference give different ranges");
  const std::string written = RangeJson::WriteRange(*range);
  const auto again = RangeJson::ParseRange(written);
  Require(again.has_value(), "the written range text does not read back");
  Require(SameBits(*range, *again), "the range read back differs");
  Require(*again == *range, "the maps' own equality disagrees");
  Require(RangeJson::WriteRange(*again) == written, "writing the read-back range gives another text");
  return 0;
}
