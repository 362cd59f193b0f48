#include <string>

#include "EditorFixture.h"
#include "editor/RangeStats.h"
#include "range/HandChart.h"

namespace {

using RangeStatsTest = EditorFixture;

TEST(RangeStatsFormat, NumbersReadAsThePlayerWritesThem) {
  struct Case {
    double combos;
    const char* numbers;
  };
  const Case cases[] = {
      {0, "0.0 % · 0"},
      {16, "1.2 % · 16"},
      {200.5, "15.1 % · 200.5"},
      {0.25, "0.0 % · 0.25"},
      {12.75, "1.0 % · 12.75"},
      {1326, "100.0 % · 1326"},
      // Float noise from summing many frequencies does not show.
      {1325.99997, "100.0 % · 1326"},
      {199.999999, "15.1 % · 200"},
      {-0.0000001, "0.0 % · 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(RangeStats::Numbers(c.combos), c.numbers) << c.combos;
}

TEST(RangeStatsFormat, LinesNameTheActionInTheLanguage) {
  RangeStats::Totals totals;
  totals.raise = 200.5;
  totals.call = 16;
  totals.fold = 1109.5;
  EXPECT_EQ(RangeStats::Line("Raise", totals, false), "Raise 15.1 % · 200.5");
  EXPECT_EQ(RangeStats::Line("Call", totals, false), "Call 1.2 % · 16");
  EXPECT_EQ(RangeStats::Line("Fold", totals, false), "Fold 83.7 % · 1109.5");
  EXPECT_EQ(RangeStats::Line("Raise", totals, true), "レイズ 15.1 % · 200.5");
  EXPECT_EQ(RangeStats::Line("Call", totals, true), "コール 1.2 % · 16");
  EXPECT_EQ(RangeStats::Line("Fold", totals, true), "フォールド 83.7 % · 1109.5");
}

TEST_F(RangeStatsTest, CountsEveryComboOfTheHandsInRange) {
  BuildScreen();
  const auto count = [] { return RangeStats::Count(Layout_Title::state().cellControllers); };
  RangeStats::Totals fresh = count();
  EXPECT_EQ(fresh.fold, 1326);
  EXPECT_EQ(fresh.raise + fresh.call, 0);
  EXPECT_EQ(fresh.handsInRange, 169);

  // A pair (6 combos), a suited hand (4) and an offsuit hand (12) all raise; then half of a
  // pair's combos (spades on: 3 of 6) call half.
  TouchController::SetParameter("Raise", 1);
  Stroke({"AA", "AKs", "AKo"});
  RangeStats::Totals painted = count();
  EXPECT_EQ(painted.raise, 22);
  EXPECT_EQ(painted.fold, 1326 - 22);
  TouchController::SetParameter("Call", 0.5f);
  for (const char* suit : {"h", "d", "c"}) TouchController::targetSuit()[suit] = false;
  Stroke({"KK"});
  painted = count();
  EXPECT_EQ(painted.raise, 22 + 1.5);
  EXPECT_EQ(painted.call, 1.5);
  EXPECT_EQ(painted.raise + painted.call + painted.fold, 1326);

  // A hand marked out of range keeps its mixes, and they count as they are (as in the range
  // texts and `range stats`); the mark counts apart.
  TouchController::isSelectedOutOfRange() = true;
  Stroke({"AKo", "72o"});
  const RangeStats::Totals marked = count();
  EXPECT_EQ(marked.handsInRange, 167);
  EXPECT_EQ(marked.raise, painted.raise);
  EXPECT_EQ(marked.call, painted.call);
  EXPECT_EQ(marked.fold, painted.fold);
  painted = marked;

  // The same count from a range and its flags, as stored.
  const RangeStats::Totals stored =
      RangeStats::Count(Layout_Title::CopyRange(), Layout_Title::CopyOutOfRange());
  EXPECT_EQ(stored.raise, painted.raise);
  EXPECT_EQ(stored.call, painted.call);
  EXPECT_EQ(stored.fold, painted.fold);
  EXPECT_EQ(stored.handsInRange, 167);
}

}  // namespace
