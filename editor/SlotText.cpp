/*
 * Turns a range into action lines and pasted text back into a range, with the parsing and building
 * left to RangeText.
 */
#include "editor/SlotText.h"

#include "range/HandChart.h"

std::string SlotText::Copy(const RangeParams& range) { return RangeText::ExportLines(range); }

RangeTextResult<RangeParams> SlotText::Paste(std::string_view text) {
  RangeTextResult<RangeParams> result;
  const RangeTextResult<RangeText::ActionTexts> lines = RangeText::ReadLines(text);
  if (!lines) {
    result.error = lines.error;
    return result;
  }
  if (!lines->raise && !lines->call && !lines->fold) {
    result.error.reason = "there is no range in the text";
    return result;
  }
  if (lines->fold) {
    const RangeTextResult<ComboWeights> fold = RangeText::Import(*lines->fold);
    if (!fold) {
      result.error = fold.error;
      // An error that names no action is put down to Fold, because only the Fold text went into
      // this import.
      if (result.error.action.empty()) result.error.action = std::string(HandChart::kFold);
      return result;
    }
  }
  result = RangeText::BuildRange(lines->raise.value_or(""), lines->call.value_or(""));
  return result;
}
