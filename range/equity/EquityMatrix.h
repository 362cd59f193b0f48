#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "range/RangeText.h"

class EquityTable;

// Every pair of combos with its exact equity, laid out for range-versus-range sums: row p and
// column q are combos in the order of a ComboWeights (the chart's hands, each hand's combos by
// index), and the entry is the row combo's wins x 2 + ties against the column combo over all
// 1,712,304 boards (exact in a float, being below 2^24), 0 where the two share a card. Rows are
// padded with zeros to a multiple of eight floats so sums can run over whole vectors.
//
// 1,326 x 1,328 floats, some 7 MB: made once from the table (some milliseconds) and then only
// read, so one may be shared by every reader and thread.
class EquityMatrix {
 public:
  static constexpr int kCombos = RangeText::kComboCount;
  static constexpr int kStride = 1328;
  // Half boards of a whole matchup: 2 x 1,712,304.
  static constexpr double kHalfBoards = 3424608.0;

  explicit EquityMatrix(const EquityTable& table);
  // The table file read, checked and expanded; nothing, with the reason in `error`, when it
  // cannot be read or is damaged.
  static std::shared_ptr<const EquityMatrix> Load(const std::string& path, std::string& error);

  const float* Row(int combo) const { return values_.data() + static_cast<size_t>(combo) * kStride; }
  // The two cards (as HandEvaluator numbers them) of the combo at position p of a ComboWeights.
  static std::pair<int, int> Cards(int combo);

 private:
  std::vector<float> values_;
};
