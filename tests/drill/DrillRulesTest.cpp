// The answer rules as tables: the number bands of a mix, and the frequency answers' tolerance.
#include <gtest/gtest.h>

#include "drill/DrillRules.h"
#include "range/HandChart.h"

namespace {

DrillMix Mix(float raise, float call) { return {raise, call, 1.0f - raise - call}; }

TEST(DrillRulesTest, TheNumbersBandsRunRaiseCallFoldByTheMix) {
  struct Case {
    DrillMix mix;
    int number;
    DrillAction expected;
  };
  const Case cases[] = {
      // Raise 25 %, Call 50 %: 1-25 Raise, 26-75 Call, 76-100 Fold.
      {Mix(0.25f, 0.5f), 1, DrillAction::Raise},
      {Mix(0.25f, 0.5f), 25, DrillAction::Raise},
      {Mix(0.25f, 0.5f), 26, DrillAction::Call},
      {Mix(0.25f, 0.5f), 75, DrillAction::Call},
      {Mix(0.25f, 0.5f), 76, DrillAction::Fold},
      {Mix(0.25f, 0.5f), 100, DrillAction::Fold},
      // An empty band is skipped: no Raise, Call 50 %.
      {Mix(0.0f, 0.5f), 1, DrillAction::Call},
      {Mix(0.0f, 0.5f), 50, DrillAction::Call},
      {Mix(0.0f, 0.5f), 51, DrillAction::Fold},
      // No Call: Raise then Fold.
      {Mix(0.75f, 0.0f), 75, DrillAction::Raise},
      {Mix(0.75f, 0.0f), 76, DrillAction::Fold},
      // No Fold: the Call band runs to 100.
      {Mix(0.5f, 0.5f), 100, DrillAction::Call},
      // Pure mixes: every number is the one action.
      {Mix(1.0f, 0.0f), 100, DrillAction::Raise},
      {Mix(0.0f, 1.0f), 1, DrillAction::Call},
      {Mix(0.0f, 0.0f), 1, DrillAction::Fold},
      // Weights from a text that are not quarters: bands end at the nearest whole number.
      {Mix(0.333f, 0.333f), 33, DrillAction::Raise},
      {Mix(0.333f, 0.333f), 34, DrillAction::Call},
      {Mix(0.333f, 0.333f), 67, DrillAction::Call},
      {Mix(0.333f, 0.333f), 68, DrillAction::Fold},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "raise " << c.mix.raise << " call " << c.mix.call << " number "
                                    << c.number);
    EXPECT_EQ(DrillRules::BandAction(c.mix, c.number), c.expected);
  }
}

TEST(DrillRulesTest, AFrequencyAnswerIsRightWhenEveryShareIsWithin25Points) {
  struct Case {
    DrillMix mix;
    float raise, call;
    bool right;
  };
  const Case cases[] = {
      {Mix(0.25f, 0.5f), 0.25f, 0.5f, true},
      {Mix(0.25f, 0.5f), 0.5f, 0.5f, true},     // Raise +25, Fold -25
      {Mix(0.25f, 0.5f), 0.0f, 0.75f, true},    // Raise -25, Call +25
      {Mix(0.25f, 0.5f), 0.5f, 0.25f, true},    // Raise +25, Call -25
      {Mix(0.25f, 0.5f), 0.75f, 0.25f, false},  // Raise +50
      {Mix(0.25f, 0.5f), 0.0f, 0.0f, false},    // Fold +75
      {Mix(1.0f, 0.0f), 0.75f, 0.0f, true},
      {Mix(1.0f, 0.0f), 0.5f, 0.0f, false},
      // Raise and Call within reach, Fold not: the Fold share counts too.
      {Mix(0.0f, 0.0f), 0.25f, 0.25f, false},
      {Mix(0.0f, 0.0f), 0.25f, 0.0f, true},
      // Mixes read from a text.
      {Mix(0.333f, 0.333f), 0.5f, 0.25f, true},
      {Mix(0.333f, 0.333f), 0.0f, 0.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mix " << c.mix.raise << "/" << c.mix.call << " answer " << c.raise
                                    << "/" << c.call);
    EXPECT_EQ(DrillRules::FrequencyRight(c.mix, c.raise, c.call), c.right);
  }
}

TEST(DrillRulesTest, MixedHandsMainActionsAndWeight) {
  auto combos = [](std::initializer_list<DrillMix> mixes) {
    ComboParams params;
    int32_t k = 0;
    for (const DrillMix& m : mixes) {
      ActionMix mix;
      mix.AppendUnique("Fold", m.fold);
      mix.AppendUnique("Call", m.call);
      mix.AppendUnique("Raise", m.raise);
      params.AppendUnique(k++, mix);
    }
    return params;
  };
  EXPECT_FALSE(DrillRules::IsMixedHand(combos({Mix(1, 0), Mix(1, 0)})));
  EXPECT_TRUE(DrillRules::IsMixedHand(combos({Mix(0.5f, 0), Mix(0.5f, 0)})));
  // Pure combos that differ from each other make a mixed hand too.
  EXPECT_TRUE(DrillRules::IsMixedHand(combos({Mix(1, 0), Mix(0, 0)})));
  EXPECT_EQ(DrillRules::MainAction(combos({Mix(1, 0), Mix(0, 0), Mix(0, 0)})), DrillAction::Fold);
  EXPECT_EQ(DrillRules::MainAction(combos({Mix(0.5f, 0.5f)})), DrillAction::Raise);  // a tie goes to Raise
  EXPECT_EQ(DrillRules::MainAction(combos({Mix(0.25f, 0.5f)})), DrillAction::Call);
  EXPECT_FALSE(DrillRules::HasWeight(combos({Mix(0, 0), Mix(0, 0)})));
  EXPECT_TRUE(DrillRules::HasWeight(combos({Mix(0, 0), Mix(0, 0.25f)})));
}

}  // namespace
