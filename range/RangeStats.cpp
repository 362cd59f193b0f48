/*
 * Adds up how many combos each action takes, a combo counting by the action's frequency, and turns
 * the sums into text. Count walks the range and passes each hand to AddHand, which sums its mixes
 * through Add, then adds that hand sum to the chart totals and, for a hand in range, to ofRange as
 * well. Line and Report format such totals: shares of the chart divide by kAllCombos, shares of
 * the range by combosInRange. Nothing is kept between calls.
 */
#include "range/RangeStats.h"

#include <cstdio>

#include "range/HandChart.h"

double RangeStats::Sums::Of(std::string_view action) const {
  if (action == HandChart::kRaise) return raise;
  if (action == HandChart::kCall) return call;
  if (action == HandChart::kFold) return fold;
  return 0;
}

double RangeStats::Totals::Of(std::string_view action) const { return Sums{raise, call, fold}.Of(action); }

void RangeStats::Add(const ActionMix& mix, Sums& sums) {
  for (const auto& [name, value] : mix) {
    const std::string_view action(name);
    // The names are told apart by their first letter first: this runs for every combo of the
    // chart after every painted cell.
    if (action.empty()) continue;
    // Reading action[0] relies on the empty name having been skipped above. Each letter must match
    // the first letter of its HandChart name, or that action's weight would silently drop out of
    // the sums.
    if (action[0] == 'R' && action == HandChart::kRaise) {
      sums.raise += value;
    } else if (action[0] == 'C' && action == HandChart::kCall) {
      sums.call += value;
    } else if (action[0] == 'F' && action == HandChart::kFold) {
      sums.fold += value;
    }
  }
}

void RangeStats::AddHand(const ComboParams& combos, bool inRange, Totals& totals) {
  // Summed apart first, so the mixes are walked once although the result may go into two sets of
  // totals.
  Sums hand;
  for (const auto& [combo, mix] : combos) Add(mix, hand);
  totals.raise += hand.raise;
  totals.call += hand.call;
  totals.fold += hand.fold;
  if (!inRange) return;
  ++totals.handsInRange;
  // Counts the combos the hand holds whatever their weights: six combos that are all Fold still
  // add 6 to the divisor of the range's shares.
  totals.combosInRange += static_cast<int>(combos.size());
  totals.ofRange.raise += hand.raise;
  totals.ofRange.call += hand.call;
  totals.ofRange.fold += hand.fold;
}

RangeStats::Totals RangeStats::Count(const RangeParams& range, const OutOfRangeMap& flags) {
  Totals totals;
  size_t position = 0;
  for (const auto& [hand, combos] : range) {
    // The position advances for every hand, with or without a flag, so it stays equal to the
    // hand's own place in the range.
    const bool* out = flags.FindAt(position++, hand);
    // A hand without a flag counts as in range; only a stored true takes it out.
    AddHand(combos, !out || !*out, totals);
  }
  return totals;
}

std::string RangeStats::Combos(double combos) {
  char text[32];
  // Sums of floats carry noise far below a hundredth; rounding to two decimals shows what the
  // chart holds.
  std::snprintf(text, sizeof text, "%.2f", combos);
  // The zeros go first, then a point left at the end: "200.50" becomes "200.5", and "16.00"
  // becomes "16." and then "16". The point stops the loop, so "100.00" keeps the zeros of its
  // whole part.
  std::string out(text);
  while (!out.empty() && out.back() == '0') out.pop_back();
  if (!out.empty() && out.back() == '.') out.pop_back();
  // A sum just below zero, such as -0.001, prints as "-0.00" and has been cut to "-0" by here.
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
  // The share is of the whole chart: 16 combos are 16 / 1326 * 100 = 1.2066, giving "1.2 % · 16".
  return Percent(combos / kAllCombos * 100.0) + " · " + Combos(combos);
}

// A name without a translation comes back as the caller's own view, so the result must not outlive
// the text behind `action`.
std::string_view RangeStats::ActionLabel(std::string_view action, bool japanese) {
  if (!japanese) return action;
  if (action == HandChart::kRaise) return "レイズ";
  if (action == HandChart::kCall) return "コール";
  if (action == HandChart::kFold) return "フォールド";
  if (action == RangeText::kOutOfRangeName) return "レンジ外";
  return action;
}

namespace {

// The share of `combos` in `of` combos, in percent; 0 when there are none to share.
double Share(double combos, int of) { return of > 0 ? combos / of * 100.0 : 0.0; }

}  // namespace

std::string RangeStats::Line(std::string_view action, const Totals& totals, bool japanese) {
  std::string line = std::string(ActionLabel(action, japanese)) + " " + Numbers(totals.Of(action));
  if (totals.AnyMarked()) {
    const std::string share = Percent(Share(totals.ofRange.Of(action), totals.combosInRange));
    line += japanese ? " · レンジの " + share : " · " + share + " of range";
  }
  return line;
}

std::string RangeStats::Report(const RangeParams& range, const OutOfRangeMap& flags) {
  const Totals totals = Count(range, flags);
  // Two fixed decimals, unlike Percent's one. Comparing with a string_view compares the
  // characters; two plain char pointers would compare addresses.
  auto percent = [](double share) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", share);
    return std::string(buffer == std::string_view("-0.00") ? "0.00" : buffer);
  };
  std::string out;
  for (std::string_view action : HandChart::kActionNames) {
    const double combos = totals.Of(action);
    out += std::string(action) + ": " + Combos(combos) + " combos, " + percent(combos / kAllCombos * 100.0) +
           " %\n";
  }
  int played = 0;
  for (const auto& [hand, combos] : range) {
    // One combo with Raise or Call above 0 is enough for the hand to count, and it counts once.
    // The out-of-range flags play no part here.
    bool plays = false;
    for (const auto& [combo, mix] : combos) {
      const float* raise = mix.Find(HandChart::kRaise);
      const float* call = mix.Find(HandChart::kCall);
      plays = plays || (raise && *raise > 0.0f) || (call && *call > 0.0f);
    }
    played += plays ? 1 : 0;
  }
  out += "Hands played: " + std::to_string(played) + " of " + std::to_string(HandChart::kHandCount) + "\n";
  out += "Hands in range: " + std::to_string(totals.handsInRange) + " of " +
         std::to_string(HandChart::kHandCount) + "\n";
  if (totals.AnyMarked()) {
    out += "Of the range (" + std::to_string(totals.combosInRange) + " combos):";
    const char* separator = " ";
    for (std::string_view action : HandChart::kActionNames) {
      out += separator + std::string(action) + " " +
             percent(Share(totals.ofRange.Of(action), totals.combosInRange)) + " %";
      separator = ", ";
    }
    out += "\n";
  }
  return out;
}
