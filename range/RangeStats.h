#pragma once

#include <string>
#include <string_view>

#include "range/HandChart.h"
#include "range/RangeMaps.h"
#include "range/RangeText.h"

// The numbers of a range, one set for the editor's live numbers and for `rangebrush range
// stats`: per action the weighted combos (the sum of that action's frequency over the combos)
// and their share. A hand marked out of range keeps its mixes, and they count as they are among
// all 1,326 combos, as in the range texts; when any hand is marked, the same sums over the hands
// still in range give the shares of the range (`ofRange`).
class RangeStats {
 public:
  RangeStats() = delete;

  static constexpr double kAllCombos = RangeText::kComboCount;

  // Weighted combos per action.
  struct Sums {
    double raise = 0;
    double call = 0;
    double fold = 0;

    double Of(std::string_view action) const;
  };

  struct Totals {
    // Over every combo of the chart.
    double raise = 0;
    double call = 0;
    double fold = 0;
    int handsInRange = 0;
    // Over the combos of the hands in range, and how many combos those are.
    Sums ofRange;
    int combosInRange = 0;

    double Of(std::string_view action) const;
    bool AnyMarked() const { return handsInRange < HandChart::kHandCount; }
  };

  static Totals Count(const RangeParams& range, const OutOfRangeMap& flags);
  // One hand's combos added to the totals: its mixes, and (`inRange`) to the range's sums.
  static void AddHand(const ComboParams& combos, bool inRange, Totals& totals);
  // One combo's mix added to sums (any action the mix names beyond the three is ignored).
  static void Add(const ActionMix& mix, Sums& sums);

  // "15.1 % · 200.5": the share with one decimal, the combos with at most two (trailing zeros
  // dropped, so whole and quarter counts read exactly: "16", "0.25").
  static std::string Numbers(double combos);
  static std::string Combos(double combos);
  static std::string Percent(double share);
  // The action's name in the language: "Raise", "Call", "Fold" or レイズ, コール, フォールド.
  static std::string_view ActionLabel(std::string_view action, bool japanese);
  // "Raise 15.1 % · 200.5" (Japanese: "レイズ 15.1 % · 200.5"); when a hand is marked out of
  // range, the share of the range follows: "Raise 15.1 % · 200.5 · 30.2 % of range" (Japanese:
  // "… · レンジの 30.2 %").
  static std::string Line(std::string_view action, const Totals& totals, bool japanese);

  // What `rangebrush range stats` prints: per action "Raise: 16 combos, 1.21 %", the hands
  // played (any Raise or Call) and in range, and when any hand is marked the shares of the range
  // "Of the range (N combos): Raise P %, Call P %, Fold P %" (two decimals).
  static std::string Report(const RangeParams& range, const OutOfRangeMap& flags);
};
