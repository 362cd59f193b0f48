/*
 * Adds up raise, call and fold frequencies over the combos of a chart and turns the totals into
 * text for the screen. The chart comes either as cells or as a stored range with its flags; both
 * counts pass each combo's mix to the same adder and differ only in how they tell that a hand is
 * in range. Showing the numbers counts the cells afresh on each call and then writes one line per
 * action.
 */
#include "editor/RangeStats.h"

#include <cstdio>

#include "editor/CellController.h"
#include "editor/TitlePaths.h"
#include "engine/core/Node.h"
#include "engine/render/TextMesh.h"
#include "range/HandChart.h"

double RangeStats::Totals::Of(std::string_view action) const {
  if (action == HandChart::kRaise) return raise;
  if (action == HandChart::kCall) return call;
  if (action == HandChart::kFold) return fold;
  return 0;
}

void RangeStats::Add(const ActionMix& mix, Totals& totals) {
  for (const auto& [name, value] : mix) {
    const std::string_view action(name);
    // The names are told apart by their first letter first: this runs for every combo of the
    // chart after every painted cell.
    if (action.empty()) continue;
    // The full comparison still decides, so another name that starts with R adds nothing.
    if (action[0] == 'R' && action == HandChart::kRaise) {
      totals.raise += value;
    } else if (action[0] == 'C' && action == HandChart::kCall) {
      totals.call += value;
    } else if (action[0] == 'F' && action == HandChart::kFold) {
      totals.fold += value;
    }
  }
}

RangeStats::Totals RangeStats::Count(const std::vector<engine::Ref<CellController>>& cells) {
  Totals totals;
  for (const engine::Ref<CellController>& ref : cells) {
    const CellController* cell = ref.get();
    // An empty reference adds neither a hand nor any combos.
    if (!cell) continue;
    if (!cell->isOutOfRange) ++totals.handsInRange;
    for (const auto& [combo, mix] : cell->parameter) Add(mix, totals);
  }
  return totals;
}

RangeStats::Totals RangeStats::Count(const RangeParams& range, const OutOfRangeMap& flags) {
  Totals totals;
  for (const auto& [hand, combos] : range) {
    const bool* out = flags.Find(hand);
    // A hand without a flag counts as in range; only a flag stored as true takes it out.
    if (!out || !*out) ++totals.handsInRange;
    for (const auto& [combo, mix] : combos) Add(mix, totals);
  }
  return totals;
}

std::string RangeStats::Combos(double combos) {
  char text[32];
  // Sums of floats carry noise far below a hundredth; rounding to two decimals shows what the
  // chart holds.
  std::snprintf(text, sizeof text, "%.2f", combos);
  // Trailing zeros go first and then a bare point: 200.50 becomes 200.5 and 16.00 becomes 16. The
  // point stops the trimming, so 100.00 gives 100 and not 1.
  std::string out(text);
  while (!out.empty() && out.back() == '0') out.pop_back();
  if (!out.empty() && out.back() == '.') out.pop_back();
  // A tiny negative sum such as -0.001 prints as -0.00 and is trimmed to -0.
  if (out == "-0") out = "0";
  return out;
}

std::string RangeStats::Percent(double share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %%", share);
  std::string out(text);
  if (out == "-0.0 %") out = "0.0 %";
  return out;
}

std::string RangeStats::Numbers(double combos) {
  // For 16 combos the share is 16 / 1326 * 100, about 1.21, so the text reads 1.2 % · 16.
  return Percent(combos / kAllCombos * 100.0) + " · " + Combos(combos);
}

std::string_view RangeStats::ActionLabel(std::string_view action, bool japanese) {
  if (!japanese) return action;
  if (action == HandChart::kRaise) return "レイズ";
  if (action == HandChart::kCall) return "コール";
  if (action == HandChart::kFold) return "フォールド";
  return action;
}

std::string RangeStats::Line(std::string_view action, const Totals& totals, bool japanese) {
  return std::string(ActionLabel(action, japanese)) + " " + Numbers(totals.Of(action));
}

void RangeStats::Show(engine::Node& screenRoot, const std::vector<engine::Ref<CellController>>& cells,
                      bool japanese) {
  const Totals totals = Count(cells);
  for (std::string_view action : HandChart::kActionNames) {
    engine::Node* node = screenRoot.Find(TitlePaths::StatsText(action));
    auto* text = node ? node->GetComponent<engine::TextMesh>() : nullptr;
    if (text) text->SetText(Line(action, totals, japanese));
  }
}
