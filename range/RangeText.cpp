/*
 * Places hands and combos in one flat numbering of the chart and reads stored ranges through it.
 * CellOf and FirstCombo locate a hand, which lets WeightsOf spread the nested maps over a
 * ComboWeights; SlotWeights turns two of those into three columns that agree, and WeightedCombos
 * sums one. OntoChart instead keeps the map form and fits stored entries onto a fresh chart, or
 * hands the range back whole when HasChartShape finds nothing to fit.
 */
#include "range/RangeText.h"

#include <algorithm>

#include "range/HandChart.h"
#include "range/QuotedText.h"
#include "range/RangeTextParts.h"
#include "range/WeightDecimal.h"

// RangeText's names of hands and combos, the weights of a slot and their sums; the reader of
// range texts is RangeTextReader.cpp, the writer RangeTextWriter.cpp.
using namespace rangetext;

// Builds, for example, "Raise text: ", the quoted item, " at character 5: " and the reason. The
// position is shown only together with an item, and 0 leaves it out.
std::string RangeTextError::Message(std::size_t longest) const {
  std::string out;
  if (!action.empty()) out += action + " text: ";
  if (!item.empty()) {
    out += QuotedText::Quoted(item, longest);
    if (position > 0) out += " at character " + std::to_string(position);
    out += ": ";
  }
  out += reason;
  return out;
}

int RangeText::FirstCombo(int cell) { return FirstCombos()[static_cast<size_t>(cell)]; }

// Takes only the chart's own spelling, with the higher card first, as its rank has the smaller
// index in kRanks. "AK" without a suffix names two hands and so gives nothing.
std::optional<int> RangeText::CellOf(std::string_view hand) {
  if (hand.size() < 2 || hand.size() > 3) return std::nullopt;
  const size_t high = HandChart::kRanks.find(hand[0]);
  const size_t low = HandChart::kRanks.find(hand[1]);
  if (high == std::string_view::npos || low == std::string_view::npos) return std::nullopt;
  const int h = static_cast<int>(high), l = static_cast<int>(low);
  if (hand.size() == 2) return h == l ? std::optional<int>(CellOfRanks(h, h, Kind::kPair)) : std::nullopt;
  // h >= l turns away both a lower card written first ("KAs") and a pair with a suffix ("AAs").
  if (h >= l || (hand[2] != 's' && hand[2] != 'o')) return std::nullopt;
  return CellOfRanks(h, l, hand[2] == 's' ? Kind::kSuited : Kind::kOffsuit);
}

std::string RangeText::ComboName(int cell, int combo) {
  const std::string& hand = HandChart::HandAt(cell / kRows, cell % kRows);
  const std::string_view suits = HandChart::ComboSuits(HandChart::HandType(hand), combo);
  // A single suit letter stands for both cards: suits "s" for the hand "AKs" give "AsKs".
  return {hand[0], suits[0], hand[1], suits.size() > 1 ? suits[1] : suits[0]};
}

ComboWeights RangeText::WeightsOf(const RangeParams& range, std::string_view action) {
  // Zeroed at the start, so hands and combos the range lacks stay at 0.
  ComboWeights weights{};
  for (const auto& [hand, combos] : range) {
    const std::optional<int> cell = CellOf(hand);
    if (!cell) continue;
    const int first = FirstCombo(*cell);
    const int n = ComboCountOf(*cell);
    for (const auto& [combo, mix] : combos) {
      // An index outside the hand would land on a neighbouring hand's weights, or outside the
      // array at either end of the chart.
      if (combo < 0 || combo >= n) continue;
      const float* frequency = mix.Find(action);
      weights[static_cast<size_t>(first + combo)] = frequency ? *frequency : 0.0f;
    }
  }
  return weights;
}

std::array<ComboWeights, 3> RangeText::SlotWeights(const RangeParams& range) {
  const ComboWeights raise = WeightsOf(range, HandChart::kRaise);
  const ComboWeights call = WeightsOf(range, HandChart::kCall);
  std::array<ComboWeights, 3> kept;
  for (size_t k = 0; k < raise.size(); ++k) {
    // Rounded as BuildRange rounds what it reads, so that the lines read back to these weights.
    const int32_t raiseUnits = WeightDecimal::ToUnits(raise[k]);
    // Raise and the sum are rounded, and Call is their difference, so the three always share out
    // one whole. With Raise and Call both 0.33333, the units are 3333 and 6667, Call gets 3334 and
    // Fold 3333, together 10000; rounding each alone would give 9999.
    const int32_t playedUnits =
        WeightDecimal::ToUnits(static_cast<double>(raise[k]) + static_cast<double>(call[k]));
    kept[0][k] = WeightDecimal::FromUnits(raiseUnits);
    kept[1][k] = WeightDecimal::FromUnits(playedUnits - raiseUnits);
    // When Raise and Call exceed 1 together, Fold stops at 0 instead of going negative.
    kept[2][k] = WeightDecimal::FromUnits(std::max(WeightDecimal::kOne - playedUnits, 0));
  }
  return kept;
}

double RangeText::WeightedCombos(const ComboWeights& weights) {
  double sum = 0.0;
  for (float w : weights) sum += w;
  return sum;
}

double RangeText::WeightedCombos(const RangeParams& range, std::string_view action) {
  return WeightedCombos(WeightsOf(range, action));
}

RangeParams RangeText::OntoChart(const RangeParams& range) {
  RangeParams shown = HandChart::FreshRange();
  size_t position = 0;
  for (const auto& [hand, combos] : range) {
    // The position moves on even past a hand the chart lacks, as it counts the stored hands and
    // not the matches.
    ComboParams* target = shown.FindAt(position++, hand);
    if (!target) continue;
    for (const auto& [combo, mix] : combos) {
      ActionMix* targetMix = target->Find(combo);
      if (!targetMix) continue;
      for (const auto& [action, value] : mix) {
        // Values are only written over entries that exist, never inserted, so the result keeps the
        // fresh chart's shape. An action the stored mix does not name keeps its fresh frequency.
        if (float* frequency = targetMix->Find(action)) *frequency = value;
      }
    }
  }
  return shown;
}

namespace {

// Whether OntoChart would give back `range` itself: the chart's hands in chart order, each with
// its combos 0 to n - 1 in order, each mix naming exactly the fresh mix's actions in its order.
bool HasChartShape(const RangeParams& range) {
  // Checked before the walk, because `entry` is advanced once per chart hand without a test for
  // the end.
  if (range.size() != HandChart::kHandCount) return false;
  const ActionMix fresh = HandChart::FreshMix();
  auto entry = range.begin();
  for (const auto& row : HandChart::handList()) {
    for (const std::string& hand : row) {
      const auto& [name, combos] = *entry++;
      if (name != hand ||
          combos.size() != static_cast<size_t>(HandChart::ComboCount(HandChart::HandType(hand))))
        return false;
      int32_t expected = 0;
      for (const auto& [combo, mix] : combos) {
        // Equal sizes keep `action` from running past the end of the fresh mix in the loop below.
        // `expected` counts up with each combo, so a gap or a swapped pair of indexes fails.
        if (combo != expected++ || mix.size() != fresh.size()) return false;
        auto action = fresh.begin();
        for (const auto& [actionName, value] : mix) {
          if (actionName != (action++)->first) return false;
        }
      }
    }
  }
  return true;
}

}  // namespace

RangeParams RangeText::OntoChart(RangeParams&& range) {
  // Only names, indexes and order were compared, which is enough: with the same shape, every
  // stored value would overwrite its fresh one anyway.
  if (HasChartShape(range)) return std::move(range);
  return OntoChart(static_cast<const RangeParams&>(range));
}

OutOfRangeMap RangeText::OntoChart(const OutOfRangeMap& flags) {
  OutOfRangeMap shown = HandChart::FreshOutOfRange();
  size_t position = 0;
  for (const auto& [hand, flag] : flags) {
    // Written in place, so the result keeps the chart's order even when the stored flags come in
    // another.
    if (bool* target = shown.FindAt(position++, hand)) *target = flag;
  }
  return shown;
}
