// Feeds arbitrary bytes to the out-of-range reader (and to the range reader for the shared
// paths). The reader must accept exactly what the simdjson-based reference accepts and give the
// same flags. Whatever the flags reader accepts is written and read again: the second read must
// succeed, give the same map in the same order, and write the same text again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/ReferenceReader.h"
#include "fuzz/RoundTrip.h"
#include "range/RangeJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)RangeJson::ParseRange(text);
  const auto flags = RangeJson::ParseOutOfRange(text);
  const auto expected = reference::ParseOutOfRange(text);
  Require(flags.has_value() == expected.has_value(), "the reader and the reference disagree on acceptance");
  if (!flags) return 0;
  Require(*flags == *expected, "the reader and the reference give different flags");
  const std::string written = RangeJson::WriteOutOfRange(*flags);
  const auto again = RangeJson::ParseOutOfRange(written);
  Require(again.has_value(), "the written flags text does not read back");
  Require(*again == *flags, "the flags read back differ");
  Require(RangeJson::WriteOutOfRange(*again) == written, "writing the read-back flags gives another text");
  return 0;
}
