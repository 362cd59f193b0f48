// Feeds arbitrary bytes to the range reader (and, for coverage of the shared paths, to the
// flags reader). Whatever the range reader accepts is written and read again: the second read
// must succeed, give the same maps, and write the same text again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/RoundTrip.h"
#include "range/RangeJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)RangeJson::ParseOutOfRange(text);
  const auto range = RangeJson::ParseRange(text);
  if (!range) return 0;
  const std::string written = RangeJson::WriteRange(*range);
  const auto again = RangeJson::ParseRange(written);
  Require(again.has_value(), "the written range text does not read back");
  Require(SameBits(*range, *again), "the range read back differs");
  Require(*again == *range, "the maps' own equality disagrees");
  Require(RangeJson::WriteRange(*again) == written, "writing the read-back range gives another text");
  return 0;
}
