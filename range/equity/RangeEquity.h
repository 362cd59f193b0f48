#pragma once

#include <array>
#include <memory>
#include <optional>

#include "range/RangeText.h"
#include "range/equity/EquityMatrix.h"

// Exact heads-up all-in pre-flop equity of one weighted range against another:
//   sum of w_h x w_v x eq(h, v) / sum of w_h x w_v
// over the pairs of combos (h, v) that share no card, eq being the share of the 1,712,304 boards
// the hero's combo wins, ties counting half.
//
// The villain's range is set once (a pass over the whole matrix, a third of a millisecond); then each
// hero combo's sum against it and the villain weight it can face are kept, so the equity of any
// hero range, or of each of its hands, is a pass over 1,326 numbers. A stroke on the hero's range
// costs no more than that.
class RangeEquity {
 public:
  explicit RangeEquity(std::shared_ptr<const EquityMatrix> matrix);

  void SetVillain(const ComboWeights& villain);

  // The sums of a hero range against the villain; no equity when no pair of combos is left (either
  // range empty, or every pair sharing a card).
  struct Figure {
    double halfBoards = 0;  // sum of w_h w_v (2 wins + ties)
    double pairs = 0;       // sum of w_h w_v
    std::optional<double> Equity() const {
      if (!(pairs > 0)) return std::nullopt;
      return halfBoards / (pairs * EquityMatrix::kHalfBoards);
    }
  };
  Figure Of(const ComboWeights& hero) const;
  // Per chart cell, the hero range restricted to that hand: its combos at their weights, or all
  // of them at weight 1 when the hand has none, so every cell of a map has a figure.
  std::array<std::optional<double>, 169> PerHand(const ComboWeights& hero) const;

 private:
  std::shared_ptr<const EquityMatrix> matrix_;
  // Per hero combo: sum over villain combos of w_v (2 wins + ties), and of w_v where the two
  // share no card.
  std::array<double, RangeText::kComboCount> halfBoards_{};
  std::array<double, RangeText::kComboCount> faced_{};
};
