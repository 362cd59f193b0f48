#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "range/RangeMaps.h"
#include "range/RangeText.h"

class CellController;
namespace engine {
class Node;
}

// The live numbers of the slot on screen: per action the weighted combos (the sum of that
// action's frequency over every combo) and their share of all 1,326 combos, the numbers
// `rangebrush range stats` prints (which gives the share to two decimals). A hand marked out of range keeps
// its mixes and they count as they are, as in the range texts; the mark is a separate fact (handsInRange).
class RangeStats {
 public:
  static constexpr double kAllCombos = RangeText::kComboCount;

  struct Totals {
    double raise = 0;
    double call = 0;
    double fold = 0;
    int handsInRange = 0;

    double Of(std::string_view action) const;
  };

  static Totals Count(const std::vector<engine::Ref<CellController>>& cells);
  static Totals Count(const RangeParams& range, const OutOfRangeMap& flags);
  // One combo's mix added to totals (any action the mix names beyond the three is ignored).
  static void Add(const ActionMix& mix, Totals& totals);

  // "15.1 % · 200.5": the share with one decimal, the combos with at most two (trailing zeros
  // dropped, so whole and quarter counts read exactly: "16", "0.25").
  static std::string Numbers(double combos);
  static std::string Combos(double combos);
  static std::string Percent(double share);
  // The action's name in the language: "Raise", "Call", "Fold" or レイズ, コール, フォールド.
  static std::string_view ActionLabel(std::string_view action, bool japanese);
  // "Raise 15.1 % · 200.5" (Japanese: "レイズ 15.1 % · 200.5").
  static std::string Line(std::string_view action, const Totals& totals, bool japanese);

  // Counts the cells of the chart on screen and writes the three lines into the screen's
  // live-number texts.
  static void Show(engine::Node& screenRoot, const std::vector<engine::Ref<CellController>>& cells,
                   bool japanese);
};
