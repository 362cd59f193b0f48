/*
 * Checks how combo counts become the text a player reads: a percentage and count, a line per
 * action in English or Japanese, and a full report. The format tests pass in numbers directly,
 * while the last test starts from range texts and goes through Count. It marks hands out of range
 * step by step, so its later expectations depend on the marks set before.
 */
#include <gtest/gtest.h>

#include <string>

#include "range/HandChart.h"
#include "range/RangeStats.h"
#include "range/RangeText.h"

namespace {

TEST(RangeStatsFormat, NumbersReadAsThePlayerWritesThem) {
  struct Case {
    double combos;
    const char* numbers;
  };
  // Percentages are of all 1326 combos: 200.5 / 1326 gives 15.1 %.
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
  // With all 169 hands in range, a line ends after the count and gives no share of the range.
  totals.handsInRange = HandChart::kHandCount;
  EXPECT_EQ(RangeStats::Line("Raise", totals, false), "Raise 15.1 % · 200.5");
  EXPECT_EQ(RangeStats::Line("Call", totals, false), "Call 1.2 % · 16");
  EXPECT_EQ(RangeStats::Line("Fold", totals, false), "Fold 83.7 % · 1109.5");
  EXPECT_EQ(RangeStats::Line("Raise", totals, true), "レイズ 15.1 % · 200.5");
  EXPECT_EQ(RangeStats::Line("Call", totals, true), "コール 1.2 % · 16");
  EXPECT_EQ(RangeStats::Line("Fold", totals, true), "フォールド 83.7 % · 1109.5");
}

// With hands marked out of range the numbers add the shares of the combos still in range.
TEST(RangeStatsTest, MarkedHandsAddTheSharesOfTheRange) {
  // Raise is 6 (AA) + 3 (half of KK) + 12 (72o) = 21, Call is KK's other 3, and Fold is 1326 - 24.
  RangeParams range = *RangeText::BuildRange("AA,KK:0.5,72o", "KK:0.5");
  OutOfRangeMap flags = HandChart::FreshOutOfRange();
  const std::string unmarked = RangeStats::Report(range, flags);
  EXPECT_EQ(unmarked,
            "Raise: 21 combos, 1.58 %\n"
            "Call: 3 combos, 0.23 %\n"
            "Fold: 1302 combos, 98.19 %\n"
            "Hands played: 3 of 169\n"
            "Hands in range: 169 of 169\n");
  // 72o (12 combos, raising) and 32o are out: 1302 combos are left, 9 of them raising.
  *flags.Find("72o") = true;
  *flags.Find("32o") = true;
  EXPECT_EQ(RangeStats::Report(range, flags),
            "Raise: 21 combos, 1.58 %\n"
            "Call: 3 combos, 0.23 %\n"
            "Fold: 1302 combos, 98.19 %\n"
            "Hands played: 3 of 169\n"
            "Hands in range: 167 of 169\n"
            "Of the range (1302 combos): Raise 0.69 %, Call 0.23 %, Fold 99.08 %\n");
  const RangeStats::Totals totals = RangeStats::Count(range, flags);
  EXPECT_EQ(RangeStats::Line("Raise", totals, false), "Raise 1.6 % · 21 · 0.7 % of range");
  EXPECT_EQ(RangeStats::Line("Fold", totals, true), "フォールド 98.2 % · 1302 · レンジの 99.1 %");
  // Every hand out: no combo left to share.
  for (auto& [hand, out] : flags) out = true;
  // The range is now empty, so the share must read 0.0 instead of dividing 3 by zero.
  EXPECT_EQ(RangeStats::Line("Call", RangeStats::Count(range, flags), false),
            "Call 0.2 % · 3 · 0.0 % of range");
}

}  // namespace
