#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "range/HandChart.h"

// What the drill remembers of one hand in one slot.
struct DrillHandRecord {
  // The Leitner box, 1 to DrillRecord::kBoxes.
  int32_t box = 1;
  int32_t right = 0;
  int32_t wrong = 0;
  // The hand is due again once the slot's clock reaches this.
  int64_t due = 0;
  // A fingerprint of the hand's mixes and out-of-range mark when this entry was made: a hand
  // painted differently since then is a new question (see DrillDeck::Reconcile).
  uint64_t mix = 0;
  bool present = false;
};

// One slot's drill record: every hand's box and counts, and the slot's clock, the number of
// answers given in its drill so far (the boxes' intervals are counted in answers).
//
// The stored text is line-based: "RangeBrushDrill 1", "clock N", then one line per hand,
// "AKs BOX RIGHT WRONG DUE MIX" with MIX in 16 hex digits. Anything else does not read.
class DrillRecord {
 public:
  static constexpr int32_t kBoxes = 5;

  int64_t clock = 0;
  std::array<DrillHandRecord, HandChart::kHandCount> hands{};

  // The answers a hand in `box` waits before it is due again: 1, 3, 8, 20, 50.
  static int64_t Interval(int32_t box);
  // One answer for the hand at chart index `hand`: the clock moves on; a right answer moves the
  // hand up a box (the last box keeps it), a wrong one back to the first.
  void Answer(int32_t hand, bool right);
  // The share of wrong answers of a hand, or nothing when it was never answered.
  std::optional<double> WrongShare(int32_t hand) const;

  std::string Write() const;
  static std::optional<DrillRecord> Parse(std::string_view text);
};
