/*
 * Tests the seven-card evaluator from four sides: a full count of all hands by category, the
 * uniqueness of its rank key sums, chosen edge hands, and a comparison with pokersolver. The full
 * count builds hands card by card through Add and Value, while the edge hands and the random ones
 * go through Evaluate, so both ways in are covered. Cards are numbered 0 to 51 as rank times four
 * plus suit, and a higher value is a better hand. The last test needs node in PATH and
 * RB_EQUITY_ORACLE set, and fails without them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <string>

#include "range/equity/HandEvaluator.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace {

using H = HandEvaluator;

// The braces build a two-character string: card 51 has rank 51 >> 2 = 12 and suit 51 & 3 = 3,
// which gives Ac.
std::string CardName(int card) { return {"23456789TJQKA"[card >> 2], "shdc"[card & 3]}; }

// The classic table of seven-card hands: how many of the 133,784,560 hands are of each category.
TEST(HandEvaluatorTest, EverySevenCardHandFallsInItsKnownCategoryCount) {
  const H& evaluator = H::Instance();
  std::array<int64_t, H::kCategoryCount> counts{};
  H::Hand hands[7];
  // Each loop starts above the card before it, so every set of seven is met once. hands[i] keeps
  // the first i + 1 cards, which leaves one Add and one Value for the innermost loop.
  for (int a = 0; a < 52; ++a) {
    hands[0] = H::Add(H::Empty(), a);
    for (int b = a + 1; b < 52; ++b) {
      hands[1] = H::Add(hands[0], b);
      for (int c = b + 1; c < 52; ++c) {
        hands[2] = H::Add(hands[1], c);
        for (int d = c + 1; d < 52; ++d) {
          hands[3] = H::Add(hands[2], d);
          for (int e = d + 1; e < 52; ++e) {
            hands[4] = H::Add(hands[3], e);
            for (int f = e + 1; f < 52; ++f) {
              hands[5] = H::Add(hands[4], f);
              for (int g = f + 1; g < 52; ++g)
                ++counts[static_cast<size_t>(H::CategoryOf(evaluator.Value(H::Add(hands[5], g))))];
            }
          }
        }
      }
    }
  }
  // In category order from high card up to straight flush; the last figure includes the 4,324
  // hands with a royal flush.
  const std::array<int64_t, H::kCategoryCount> known = {23294460, 58627800, 31433400, 6461620, 6180020,
                                                        4047644,  3473184,  224848,   41584};
  EXPECT_EQ(counts, known);
}

TEST(HandEvaluatorTest, RankKeysNameEveryMultisetOfSevenRanks) {
  std::set<uint32_t> sums;
  int multisets = 0;
  std::array<int, 13> count{};
  // Tries 0 to 4 cards of each rank in turn and passes itself along as self, since a lambda has no
  // name to recurse by. count is shared by all levels, but each level overwrites its own entry
  // before going deeper, so nothing needs resetting.
  auto walk = [&](auto&& self, int rank, int left) -> void {
    if (rank == 13) {
      if (left != 0) return;
      uint32_t sum = 0;
      for (size_t r = 0; r < 13; ++r) sum += static_cast<uint32_t>(count[r]) * H::kRankKeys[r];
      sums.insert(sum);
      ++multisets;
      return;
    }
    for (int c = 0; c <= std::min(4, left); ++c) {
      count[static_cast<size_t>(rank)] = c;
      self(self, rank + 1, left - c);
    }
  };
  walk(walk, 0, 7);
  // Choosing 7 of 13 ranks with repeats gives 50,388 multisets; 13 * 91 = 1,183 of them hold a
  // rank five times or more, which leaves 49,205.
  EXPECT_EQ(multisets, 49205);
  // As many distinct sums as multisets means that no two multisets share a sum.
  EXPECT_EQ(sums.size(), 49205u);
}

TEST(HandEvaluatorTest, SmallCasesAtTheEdgesOfCategories) {
  const H& e = H::Instance();
  auto value = [&](std::array<int, 7> cards) { return e.Evaluate(cards); };
  // The inverse of CardName: K and d give 11 * 4 + 2 = 46. Both characters must occur in the
  // strings, as find would otherwise return npos.
  auto card = [](char rank, char suit) {
    return static_cast<int>(std::string_view("23456789TJQKA").find(rank) * 4 +
                            std::string_view("shdc").find(suit));
  };
  // The wheel is the lowest straight, below six-high; a straight flush to the five beats quads.
  const uint16_t wheel = value({card('A', 's'), card('2', 'h'), card('3', 'd'), card('4', 'c'),
                                card('5', 's'), card('9', 'h'), card('J', 'd')});
  const uint16_t sixHigh = value({card('6', 's'), card('2', 'h'), card('3', 'd'), card('4', 'c'),
                                  card('5', 's'), card('9', 'h'), card('J', 'd')});
  EXPECT_EQ(H::CategoryOf(wheel), H::Category::kStraight);
  EXPECT_LT(wheel, sixHigh);
  const uint16_t steelWheel = value({card('A', 'h'), card('2', 'h'), card('3', 'h'), card('4', 'h'),
                                     card('5', 'h'), card('K', 's'), card('K', 'd')});
  EXPECT_EQ(H::CategoryOf(steelWheel), H::Category::kStraightFlush);
  const uint16_t royal = value({card('A', 'c'), card('K', 'c'), card('Q', 'c'), card('J', 'c'),
                                card('T', 'c'), card('2', 's'), card('3', 'd')});
  // The best hand's value is kValueCount itself, so an array indexed by value needs one entry more
  // than that.
  EXPECT_EQ(royal, H::kValueCount);
  // Seven cards of one suit: the flush of the best five; two trips make a full house.
  const uint16_t sevenHearts = value({card('A', 'h'), card('K', 'h'), card('Q', 'h'), card('J', 'h'),
                                      card('9', 'h'), card('3', 'h'), card('2', 'h')});
  // The same five top hearts, with the 3 and the 2 moved to other suits: low cards beyond the best
  // five must not change the value.
  const uint16_t fiveHearts = value({card('A', 'h'), card('K', 'h'), card('Q', 'h'), card('J', 'h'),
                                     card('9', 'h'), card('3', 's'), card('2', 'd')});
  EXPECT_EQ(sevenHearts, fiveHearts);
  EXPECT_EQ(H::CategoryOf(value({card('7', 's'), card('7', 'h'), card('7', 'd'), card('4', 'c'),
                                 card('4', 's'), card('4', 'h'), card('2', 'd')})),
            H::Category::kFullHouse);
  // Two pairs of three: the best two and the best kicker, which may come from the third pair.
  EXPECT_EQ(value({card('9', 's'), card('9', 'h'), card('6', 'd'), card('6', 'c'), card('4', 's'),
                   card('4', 'h'), card('2', 'd')}),
            value({card('9', 's'), card('9', 'h'), card('6', 'd'), card('6', 'c'), card('4', 's'),
                   card('3', 'h'), card('2', 'd')}));
}

// 100,000 random hands: pokersolver, run under node, ranks each against the next in the order of
// the project's values, and names the same category.
TEST(HandEvaluatorTest, AgreesWithAnIndependentEvaluatorOnRandomHands) {
  const char* oracle = std::getenv("RB_EQUITY_ORACLE");
  ASSERT_NE(oracle, nullptr);
  const std::string node = testsupport::FindProgram("node");
  ASSERT_FALSE(node.empty()) << "node is not in PATH";
  ASSERT_TRUE(std::ifstream(std::string(oracle) + "/node_modules/pokersolver/package.json"))
      << "pokersolver is not installed (scripts/install-deps.sh installs it)";

  const H& evaluator = H::Instance();
  std::mt19937_64 random(20);
  struct Sample {
    std::array<int, 7> cards;
    uint16_t value;
  };
  std::vector<Sample> samples;
  std::array<int, 52> deck{};
  for (int i = 0; i < 52; ++i) deck[static_cast<size_t>(i)] = i;
  for (int n = 0; n < 100000; ++n) {
    Sample s{};
    // A partial shuffle: position i takes a card from i to 51, so the seven are distinct. The deck
    // stays a permutation and needs no reset between hands.
    for (int i = 0; i < 7; ++i) {
      std::uniform_int_distribution<int> pick(i, 51);
      std::swap(deck[static_cast<size_t>(i)], deck[static_cast<size_t>(pick(random))]);
      s.cards[static_cast<size_t>(i)] = deck[static_cast<size_t>(i)];
    }
    s.value = evaluator.Evaluate(s.cards);
    samples.push_back(s);
  }
  // The script compares each hand with the next one, so the file has to be in ascending order of
  // value.
  std::stable_sort(samples.begin(), samples.end(),
                   [](const Sample& a, const Sample& b) { return a.value < b.value; });
  testsupport::TempDir dir;
  const std::string path = (dir.path() / "hands.txt").string();
  {
    // The inner scope closes the stream, so the whole file is written out before node opens it.
    std::ofstream out(path);
    for (const Sample& s : samples) {
      for (int c : s.cards) out << CardName(c) << ' ';
      out << s.value << ' ' << static_cast<int>(H::CategoryOf(s.value)) << '\n';
    }
  }
  std::string out, err;
  const int code = testsupport::Process::Run({node, std::string(oracle) + "/order.mjs", path}, &out, &err);
  EXPECT_EQ(code, 0) << err;
  // The expected count also fails a run in which the script read fewer hands than were written.
  EXPECT_EQ(out, "checked 100000, 0 disagree\n") << err;
}

}  // namespace
