// Feeds arbitrary bytes to the range text reader, as one action's text and as a slot text.
// Whatever it accepts is written in both forms and read again: each must read back to exactly
// the same weights (and a slot to the same range and marks), an error must quote a piece of the
// text at its position, and a message must stay short and free of control bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/RoundTrip.h"
#include "range/HandChart.h"
#include "range/RangeText.h"
#include "range/SlotText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const RangeTextResult<ComboWeights> weights = RangeText::Import(text);
  if (!weights) {
    const RangeTextError& error = weights.error;
    // A byte order mark before the text is skipped, and positions count from after it.
    const std::string_view read = text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
    const std::string message = error.Message();
    Require(message.size() < 1000, "an error message is not bounded");
    for (char c : message)
      Require(static_cast<unsigned char>(c) >= 0x20, "an error message holds a control byte");
    Require(error.position >= 1 && error.position - 1 + error.item.size() <= read.size(),
            "the error's position lies outside the text");
    Require(read.substr(error.position - 1, error.item.size()) == error.item,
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
  const RangeTextResult<SlotText::Contents> slot = SlotText::Read(text);
  if (slot) {
    Require(slot->range.size() == 169, "a read slot does not hold every hand");
    const OutOfRangeMap flags = slot->flags.value_or(OutOfRangeMap());
    for (RangeText::Form form : {RangeText::Form::kPerHand, RangeText::Form::kCompact}) {
      const RangeTextResult<SlotText::Contents> again =
          SlotText::Read(SlotText::Write(slot->range, flags, form));
      Require(again.value.has_value(), "a written slot text does not read back");
      Require(again->range == slot->range, "a written slot text reads back to another range");
      Require(again->flags.value_or(HandChart::FreshOutOfRange()) == RangeText::OntoChart(flags),
              "a written slot text reads back to other marks");
    }
  } else {
    Require(SlotText::ErrorMessage(slot.error, true).size() < 1000, "a slot error message is not bounded");
  }
  return 0;
}
