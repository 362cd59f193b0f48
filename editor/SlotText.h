#pragma once

#include <string>
#include <string_view>

#include "range/RangeMaps.h"
#include "range/RangeText.h"

// The slot on screen as the text players move between their tools, and back: the three action
// lines "Raise: ...", "Call: ...", "Fold: ..." (see RangeText for the notation).
class SlotText {
 public:
  SlotText() = delete;

  // The lines of the range, as `rangebrush range export` writes them (a hand marked out of
  // range keeps its mixes, and they are written as they are).
  static std::string Copy(const RangeParams& range);

  // The range a pasted text describes: the three action lines (each optional, in any order) or
  // one plain range line, read as Raise. Fold is what Raise and Call leave of every combo; a
  // Fold line is read (an error in it is an error of the paste) but does not decide anything.
  // Every hand of the chart is in the result; nothing is in it when the text has an error.
  static RangeTextResult<RangeParams> Paste(std::string_view text);
};
