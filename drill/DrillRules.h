#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "range/RangeMaps.h"

enum class DrillAction : uint8_t { Raise, Call, Fold };

// One combo's mix as three shares, Raise, Call, Fold.
struct DrillMix {
  float raise = 0.0f;
  float call = 0.0f;
  float fold = 1.0f;
};

// How an answer is judged. A deal holds a number from 1 to 100; the bands of the numbers are
// taken in the order Raise, Call, Fold by the combo's mix (Raise 25 %, Call 50 %: 1-25 Raise,
// 26-75 Call, 76-100 Fold), and the right action is the one whose band holds the number. In
// frequency answers the player gives the shares instead, and is right when each of the three
// is within 25 points of the mix.
class DrillRules {
 public:
  DrillRules() = delete;

  static constexpr int kNumbers = 100;
  // A share this small is nothing: it owns no number of the 100.
  static constexpr float kNothing = 0.005f;
  static constexpr float kFrequencyTolerance = 0.25f;

  static DrillMix MixOf(const ActionMix& mix);
  // More than one action has a share: the number decides.
  static bool IsMixed(const DrillMix& mix);
  // The last number of the Raise band and of the Call band (Fold runs from the Call band's end
  // + 1 to 100); a band whose end is the previous one's is empty.
  static std::array<int32_t, 2> BandEnds(const DrillMix& mix);
  static DrillAction BandAction(const DrillMix& mix, int32_t number);
  // Raise and Call shares as answered; Fold is what they leave.
  static bool FrequencyRight(const DrillMix& mix, float raise, float call);
  // The action with the largest total over the hand's combos; ties go to Raise, then Call.
  static DrillAction MainAction(const ComboParams& combos);
  // Some combo is mixed, or the combos do not all hold the same mix.
  static bool IsMixedHand(const ComboParams& combos);
  // Any Raise or Call on any combo.
  static bool HasWeight(const ComboParams& combos);

  static std::string_view Name(DrillAction action);
  static std::optional<DrillAction> FromName(std::string_view name);
};
