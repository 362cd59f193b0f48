#pragma once

// The heaviest slot there is for the range texts: Raise and Call differ in every combo and Fold
// is what they leave, so no hand folds into its class and every weight is a long decimal.

#include "range/HandChart.h"
#include "range/RangeMaps.h"

namespace benchsupport {

inline RangeParams FullMixedSlot() {
  RangeParams range = HandChart::FreshRange();
  int n = 0;
  for (auto& [hand, combos] : range) {
    for (auto& [combo, mix] : combos) {
      const float raise = static_cast<float>(n + 1) / 2653.0f;
      const float call = static_cast<float>(1326 - n) / 2653.0f;
      mix.Set(HandChart::kRaise, raise);
      mix.Set(HandChart::kCall, call);
      mix.Set(HandChart::kFold, 1.0f - raise - call);
      ++n;
    }
  }
  return range;
}

}  // namespace benchsupport
