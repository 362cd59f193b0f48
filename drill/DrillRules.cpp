/*
 * Judges answers and classifies hands by their action shares. MixOf turns a stored mix into three
 * shares, and the other judgements build on these: bands for number answers, tolerances for
 * frequency answers, and totals or comparisons over a hand's combos. Nothing is kept between
 * calls.
 */
#include "drill/DrillRules.h"

#include <cmath>

#include "range/HandChart.h"

namespace {

// A missing action counts as 0, so a mix with none of the three names gives a fold share of 0, not
// DrillMix's default of 1.
float Share(const ActionMix& mix, std::string_view action) {
  const float* value = mix.Find(action);
  return value ? *value : 0.0f;
}

int32_t NumberEnd(float cumulative) {
  const auto end = static_cast<int32_t>(std::lround(cumulative * static_cast<float>(DrillRules::kNumbers)));
  // The clamp covers sums that leave the range 0 to 1, so a band never ends past 100.
  return end < 0 ? 0 : (end > DrillRules::kNumbers ? DrillRules::kNumbers : end);
}

}  // namespace

DrillMix DrillRules::MixOf(const ActionMix& mix) {
  return {Share(mix, HandChart::kRaise), Share(mix, HandChart::kCall), Share(mix, HandChart::kFold)};
}

bool DrillRules::IsMixed(const DrillMix& mix) {
  const int shares = (mix.raise >= kNothing) + (mix.call >= kNothing) + (mix.fold >= kNothing);
  return shares > 1;
}

std::array<int32_t, 2> DrillRules::BandEnds(const DrillMix& mix) {
  // The running sum is rounded, not each share, so the bands meet without gaps. With Raise and
  // Call at 0.333 each the ends are 33 and 67: Call owns 34 numbers and Fold the last 33.
  return {NumberEnd(mix.raise), NumberEnd(mix.raise + mix.call)};
}

DrillAction DrillRules::BandAction(const DrillMix& mix, int32_t number) {
  const std::array<int32_t, 2> ends = BandEnds(mix);
  if (number <= ends[0]) return DrillAction::Raise;
  if (number <= ends[1]) return DrillAction::Call;
  return DrillAction::Fold;
}

bool DrillRules::FrequencyRight(const DrillMix& mix, float raise, float call) {
  const float fold = 1.0f - raise - call;
  // A hair of slack: the shares are quarters and stored mixes are decimals read back as floats.
  const float limit = kFrequencyTolerance + 1e-4f;
  // All three must fit: against 50 % Raise, 50 % Call, an answer of 25 % each passes on both but
  // leaves 50 % Fold, and is wrong.
  return std::fabs(raise - mix.raise) <= limit && std::fabs(call - mix.call) <= limit &&
         std::fabs(fold - mix.fold) <= limit;
}

DrillAction DrillRules::MainAction(const ComboParams& combos) {
  float raise = 0, call = 0, fold = 0;
  for (const auto& [combo, mix] : combos) {
    const DrillMix m = MixOf(mix);
    raise += m.raise;
    call += m.call;
    fold += m.fold;
  }
  // The order of the tests settles ties. A hand without combos has three zero totals and would
  // come out as Raise; DrillDeck::Build fills such hands first.
  if (raise >= call && raise >= fold) return DrillAction::Raise;
  if (call >= fold) return DrillAction::Call;
  return DrillAction::Fold;
}

bool DrillRules::IsMixedHand(const ComboParams& combos) {
  const DrillMix* first = nullptr;
  DrillMix firstMix;
  for (const auto& [combo, mix] : combos) {
    const DrillMix m = MixOf(mix);
    if (IsMixed(m)) return true;
    if (!first) {
      firstMix = m;
      first = &firstMix;
    } else if (std::fabs(m.raise - first->raise) >= kNothing || std::fabs(m.call - first->call) >= kNothing ||
               std::fabs(m.fold - first->fold) >= kNothing) {
      return true;
    }
  }
  return false;
}

bool DrillRules::HasWeight(const ComboParams& combos) {
  for (const auto& [combo, mix] : combos) {
    const DrillMix m = MixOf(mix);
    if (m.raise >= kNothing || m.call >= kNothing) return true;
  }
  return false;
}

std::string_view DrillRules::Name(DrillAction action) {
  switch (action) {
    case DrillAction::Raise: return HandChart::kRaise;
    case DrillAction::Call: return HandChart::kCall;
    case DrillAction::Fold: return HandChart::kFold;
  }
  return HandChart::kFold;
}

std::optional<DrillAction> DrillRules::FromName(std::string_view name) {
  for (DrillAction action : {DrillAction::Raise, DrillAction::Call, DrillAction::Fold})
    if (Name(action) == name) return action;
  return std::nullopt;
}
