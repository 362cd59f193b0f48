#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <random>

#include "range/equity/EquityTable.h"
#include "range/equity/HandEvaluator.h"
#include "range/equity/MatchupCount.h"
#include "range/equity/RangeEquity.h"

namespace {

std::shared_ptr<const EquityMatrix> PackagedMatrix() {
  static const std::shared_ptr<const EquityMatrix> matrix = [] {
    const char* resources = std::getenv("RB_RESOURCES");
    std::string error;
    const auto table = EquityTable::Load(
        std::string(resources ? resources : "resources") + "/" + std::string(EquityTable::kResourcePath),
        error);
    EXPECT_TRUE(table) << error;
    return table ? std::make_shared<const EquityMatrix>(*table) : nullptr;
  }();
  return matrix;
}

ComboWeights Text(std::string_view text) {
  const auto weights = RangeText::Import(text);
  EXPECT_TRUE(weights) << weights.error.Message();
  return weights ? *weights : ComboWeights{};
}

// The same sum, by enumerating every board of every pair of combos with a plain seven-card
// evaluation (no table, no classes, no incremental hands).
double DirectEquity(const ComboWeights& hero, const ComboWeights& villain) {
  const HandEvaluator& evaluator = HandEvaluator::Instance();
  double num = 0, den = 0;
  for (int p = 0; p < RangeText::kComboCount; ++p) {
    if (hero[static_cast<size_t>(p)] == 0) continue;
    for (int q = 0; q < RangeText::kComboCount; ++q) {
      if (villain[static_cast<size_t>(q)] == 0) continue;
      const auto [h0, h1] = EquityMatrix::Cards(p);
      const auto [v0, v1] = EquityMatrix::Cards(q);
      if (h0 == v0 || h0 == v1 || h1 == v0 || h1 == v1) continue;
      std::vector<int> deck;
      for (int c = 0; c < 52; ++c)
        if (c != h0 && c != h1 && c != v0 && c != v1) deck.push_back(c);
      int64_t score = 0, boards = 0;
      std::array<int, 5> b{};
      for (b[0] = 0; b[0] < 48; ++b[0])
        for (b[1] = b[0] + 1; b[1] < 48; ++b[1])
          for (b[2] = b[1] + 1; b[2] < 48; ++b[2])
            for (b[3] = b[2] + 1; b[3] < 48; ++b[3])
              for (b[4] = b[3] + 1; b[4] < 48; ++b[4]) {
                std::array<int, 7> mine = {h0, h1}, theirs = {v0, v1};
                for (size_t i = 0; i < 5; ++i) mine[i + 2] = theirs[i + 2] = deck[static_cast<size_t>(b[i])];
                const int a = evaluator.Evaluate(mine), c = evaluator.Evaluate(theirs);
                score += a > c ? 2 : a == c ? 1 : 0;
                ++boards;
              }
      const double w = double{hero[static_cast<size_t>(p)]} * villain[static_cast<size_t>(q)];
      num += w * static_cast<double>(score) / (2.0 * static_cast<double>(boards));
      den += w;
    }
  }
  return num / den;
}

double Percent(const RangeEquity& equity, std::string_view hero) {
  const auto figure = equity.Of(Text(hero)).Equity();
  EXPECT_TRUE(figure);
  return figure ? *figure * 100 : -1;
}

// The figures every equity calculator agrees on, to the third decimal.
TEST(RangeEquityTest, KnownFiguresFromTheTable) {
  const auto matrix = PackagedMatrix();
  ASSERT_TRUE(matrix);
  RangeEquity equity(matrix);
  equity.SetVillain(Text("KK"));
  EXPECT_NEAR(Percent(equity, "AA"), 81.946, 0.0005);
  equity.SetVillain(Text("QQ"));
  EXPECT_NEAR(Percent(equity, "AKs"), 46.049, 0.0005);
  equity.SetVillain(Text("AA"));
  EXPECT_NEAR(Percent(equity, "72o"), 11.800, 0.0005);
  equity.SetVillain(Text("QQ+,AKs"));
  EXPECT_NEAR(Percent(equity, "22+,A2s+,KTo+"), 27.527, 0.0005);
}

// The first three again by direct enumeration of every board of every combo pair, each class of
// pairs once (suits renamed give the same count, see MatchupClassesTest).
TEST(RangeEquityTest, KnownFiguresByEnumeration) {
  auto enumerate = [](std::string_view heroText, std::string_view villainText) {
    const ComboWeights hero = Text(heroText), villain = Text(villainText);
    std::map<std::array<int, 4>, MatchupCount> seen;
    double sum = 0;
    int pairs = 0;
    for (int p = 0; p < RangeText::kComboCount; ++p)
      for (int q = 0; q < RangeText::kComboCount; ++q) {
        if (hero[static_cast<size_t>(p)] == 0 || villain[static_cast<size_t>(q)] == 0) continue;
        const auto [h0, h1] = EquityMatrix::Cards(p);
        const auto [v0, v1] = EquityMatrix::Cards(q);
        if (h0 == v0 || h0 == v1 || h1 == v0 || h1 == v1) continue;
        // Suits as the pattern of which cards share one, the key of a class of equal counts here.
        auto pattern = [&](int card) {
          const std::array<int, 4> order = {h0 & 3, h1 & 3, v0 & 3, v1 & 3};
          return static_cast<int>(std::find(order.begin(), order.end(), card & 3) - order.begin());
        };
        const std::array<int, 4> key = {pattern(h0) * 16 + (h0 >> 2), pattern(h1) * 16 + (h1 >> 2),
                                        pattern(v0) * 16 + (v0 >> 2), pattern(v1) * 16 + (v1 >> 2)};
        auto found = seen.find(key);
        if (found == seen.end()) found = seen.emplace(key, MatchupCount::Enumerate(h0, h1, v0, v1)).first;
        sum += found->second.HalfBoards() / (2.0 * MatchupCount::kBoards);
        ++pairs;
      }
    return sum / pairs * 100;
  };
  EXPECT_NEAR(enumerate("AA", "KK"), 81.946, 0.0005);
  EXPECT_NEAR(enumerate("AKs", "QQ"), 46.049, 0.0005);
  EXPECT_NEAR(enumerate("72o", "AA"), 11.800, 0.0005);
}

// Small random weighted ranges, with shared cards among them, against the direct sum.
TEST(RangeEquityTest, RandomWeightedRangesMatchDirectEnumeration) {
  const auto matrix = PackagedMatrix();
  ASSERT_TRUE(matrix);
  std::mt19937 random(46);
  std::uniform_int_distribution<int> combo(0, RangeText::kComboCount - 1);
  std::uniform_real_distribution<float> weight(0.05f, 1.0f);
  for (int round = 0; round < 2; ++round) {
    ComboWeights hero{}, villain{};
    for (int i = 0; i < 3; ++i) hero[static_cast<size_t>(combo(random))] = weight(random);
    for (int i = 0; i < 2; ++i) villain[static_cast<size_t>(combo(random))] = weight(random);
    // A villain combo that shares a card with the first hero combo, so card removal counts.
    const int first = static_cast<int>(std::find_if(hero.begin(), hero.end(), [](float w) { return w > 0; }) -
                                       hero.begin());
    const auto [a, b] = EquityMatrix::Cards(first);
    for (int q = 0; q < RangeText::kComboCount; ++q) {
      const auto [c, d] = EquityMatrix::Cards(q);
      if (q != first && (c == a || d == a) && c != b && d != b) {
        villain[static_cast<size_t>(q)] = 0.5f;
        break;
      }
    }
    RangeEquity equity(matrix);
    equity.SetVillain(villain);
    const auto figure = equity.Of(hero).Equity();
    ASSERT_TRUE(figure);
    EXPECT_NEAR(*figure, DirectEquity(hero, villain), 1e-6) << "round " << round;
  }
}

TEST(RangeEquityTest, NoFigureWhenNoPairOfCombosIsLeft) {
  const auto matrix = PackagedMatrix();
  ASSERT_TRUE(matrix);
  RangeEquity equity(matrix);
  equity.SetVillain(Text("AsAh"));
  EXPECT_FALSE(equity.Of(ComboWeights{}).Equity());
  EXPECT_FALSE(equity.Of(Text("AsKs,AhKh")).Equity());  // every pair shares a card
  EXPECT_TRUE(equity.Of(Text("AsKs,AdKd")).Equity());
  equity.SetVillain(ComboWeights{});
  EXPECT_FALSE(equity.Of(Text("AA")).Equity());
}

// Per hand: the hand's weighted combos, or all of them when it has no weight; the whole range's
// figure is the pair-weighted mean of its hands'.
TEST(RangeEquityTest, PerHandFiguresRestrictTheHeroToEachHand) {
  const auto matrix = PackagedMatrix();
  ASSERT_TRUE(matrix);
  RangeEquity equity(matrix);
  equity.SetVillain(Text("QQ"));
  const auto hands = equity.PerHand(Text("AKs:0.5,AsKh"));
  const int aks = *RangeText::CellOf("AKs"), ako = *RangeText::CellOf("AKo"), aa = *RangeText::CellOf("AA"),
            qq = *RangeText::CellOf("QQ");
  ASSERT_TRUE(hands[static_cast<size_t>(aks)] && hands[static_cast<size_t>(ako)] &&
              hands[static_cast<size_t>(aa)]);
  EXPECT_NEAR(*hands[static_cast<size_t>(aks)], 0.46049, 5e-6);
  EXPECT_NEAR(*hands[static_cast<size_t>(ako)], *equity.Of(Text("AsKh")).Equity(), 1e-12);
  EXPECT_NEAR(*hands[static_cast<size_t>(aa)], *equity.Of(Text("AA")).Equity(), 1e-12);
  EXPECT_NEAR(*hands[static_cast<size_t>(qq)], 0.5, 1e-12);  // the two combos QQ leaves split
}

}  // namespace
