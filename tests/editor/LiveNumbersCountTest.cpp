#include <string>

#include "EditorFixture.h"
#include "editor/LiveNumbers.h"
#include "range/HandChart.h"

namespace {

using LiveNumbersCountTest = EditorFixture;

TEST_F(LiveNumbersCountTest, CountsEveryComboAndTheCombosOfTheHandsInRange) {
  BuildScreen();
  const auto count = [] { return LiveNumbers::Count(Layout_Title::state().cellControllers); };
  RangeStats::Totals fresh = count();
  EXPECT_EQ(fresh.fold, 1326);
  EXPECT_EQ(fresh.raise + fresh.call, 0);
  EXPECT_EQ(fresh.handsInRange, 169);
  EXPECT_EQ(fresh.combosInRange, 1326);
  EXPECT_FALSE(fresh.AnyMarked());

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

  // A hand marked out of range keeps its mixes, and they count as they are among all combos
  // (as in the range texts and `range stats`); the range's own sums leave the hand out.
  TouchController::isSelectedOutOfRange() = true;
  Stroke({"AKo", "72o"});
  const RangeStats::Totals marked = count();
  EXPECT_EQ(marked.handsInRange, 167);
  EXPECT_EQ(marked.raise, painted.raise);
  EXPECT_EQ(marked.call, painted.call);
  EXPECT_EQ(marked.fold, painted.fold);
  EXPECT_TRUE(marked.AnyMarked());
  EXPECT_EQ(marked.combosInRange, 1326 - 24);
  EXPECT_EQ(marked.ofRange.raise, painted.raise - 12);
  EXPECT_EQ(marked.ofRange.call, painted.call);
  EXPECT_EQ(marked.ofRange.fold, painted.fold - 12);
  painted = marked;

  // The same count from a range and its flags, as stored.
  const RangeStats::Totals stored =
      RangeStats::Count(Layout_Title::CopyRange(), Layout_Title::CopyOutOfRange());
  EXPECT_EQ(stored.raise, painted.raise);
  EXPECT_EQ(stored.call, painted.call);
  EXPECT_EQ(stored.fold, painted.fold);
  EXPECT_EQ(stored.handsInRange, 167);
  EXPECT_EQ(stored.combosInRange, marked.combosInRange);
  EXPECT_EQ(stored.ofRange.raise, marked.ofRange.raise);
  EXPECT_EQ(stored.ofRange.fold, marked.ofRange.fold);
}

}  // namespace
