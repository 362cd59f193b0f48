// Feeds arbitrary bytes to the range text reader, as one action's text and as the lines of a
// pasted slot. Whatever it accepts is written in both forms and read again: each must read back
// to exactly the same weights, and an error must quote a piece of the text at its position.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/RoundTrip.h"
#include "range/RangeText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const RangeTextResult<ComboWeights> weights = RangeText::Import(text);
  if (!weights) {
    const RangeTextError& error = weights.error;
    Require(error.position >= 1 && error.position - 1 + error.item.size() <= text.size(),
            "the error's position lies outside the text");
    Require(text.substr(error.position - 1, error.item.size()) == error.item,
            "the error does not quote the text");
  } else {
    for (RangeText::Form form : {RangeText::Form::kPerHand, RangeText::Form::kCompact}) {
      const std::string written = RangeText::Export(*weights, form);
      const RangeTextResult<ComboWeights> again = RangeText::Import(written);
      Require(again.value.has_value(), "a written range text does not read back");
      Require(SameBits(*again, *weights), "a written range text reads back to other weights");
      Require(RangeText::Export(*again, form) == written, "writing the read-back weights gives another text");
    }
  }
  const auto lines = RangeText::ReadLines(text);
  if (lines) {
    const auto range = RangeText::BuildRange(lines->raise.value_or(""), lines->call.value_or(""));
    if (range) Require(range->size() == 169, "a built slot does not hold every hand");
  }
  return 0;
}
