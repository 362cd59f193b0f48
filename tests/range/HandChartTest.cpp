/*
 * Checks the 13 by 13 starting-hand chart and the maps built from it. The first tests tie a cell
 * to its name, the name to its type, and the type to its combos and their suits. The suit filter
 * test relies on that combo numbering to say which indexes a set of suits picks. The rest cover
 * the order in which the starting mixes, the fresh range and the ordered maps enumerate, since
 * equality of those maps depends on order.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "range/HandChart.h"

namespace {

// Keys come back in iteration order, so comparing the result with a vector checks the order of a
// map as well as its contents.
std::vector<std::string> Keys(const auto& map) {
  std::vector<std::string> keys;
  for (const auto& entry : map) keys.emplace_back(entry.first);
  return keys;
}

TEST(HandChartTest, TableHoldsEveryHandOnceInChartPlaces) {
  const HandChart::Table& table = HandChart::handList();
  std::set<std::string> seen;
  for (int r = 0; r < 13; ++r) {
    for (int c = 0; c < 13; ++c) {
      const std::string& name = table[r][c];
      seen.insert(name);
      // The smaller index is the higher rank, so both halves of the chart name the higher card
      // first. Cell (5, 4) takes ranks 4 and 5, giving T9, and ends in o because its column is
      // below its row; (4, 5) is T9s.
      EXPECT_EQ(name[0], HandChart::kRanks[std::min(r, c)]) << name;
      EXPECT_EQ(name[1], HandChart::kRanks[std::max(r, c)]) << name;
      const std::string expectedTail = r == c ? "" : (c > r ? "s" : "o");
      EXPECT_EQ(name.substr(2), expectedTail) << name;
    }
  }
  // There are 13 pairs, 78 suited and 78 offsuit names; a set that reaches the cell count holds no
  // repeated name.
  EXPECT_EQ(seen.size(), 169u);

  struct Place {
    int row, column;
    const char* name;
  };
  for (const Place& p : std::vector<Place>{{0, 0, "AA"},
                                           {0, 1, "AKs"},
                                           {1, 0, "AKo"},
                                           {4, 4, "TT"},
                                           {5, 4, "T9o"},
                                           {4, 5, "T9s"},
                                           {11, 12, "32s"},
                                           {12, 11, "32o"},
                                           {12, 12, "22"},
                                           {0, 12, "A2s"}}) {
    EXPECT_EQ(HandChart::HandAt(p.row, p.column), p.name);
  }
  // Cells are numbered row by row: 12 x 13 + 12 is 168, and 1 x 13 + 0 is 13.
  EXPECT_EQ(HandChart::CellIndex(12, 12), 168);
  EXPECT_EQ(HandChart::CellIndex(1, 0), 13);
  // The same object every time: built once.
  EXPECT_EQ(&HandChart::handList(), &table);
}

TEST(HandChartTest, HandTypeAndComboCountFollowTheName) {
  struct Case {
    const char* name;
    std::string_view type;
    int32_t combos;
  };
  for (const Case& c : std::vector<Case>{{"AA", "Poket", 6},
                                         {"TT", "Poket", 6},
                                         {"22", "Poket", 6},
                                         {"AKs", "Suited", 4},
                                         {"T9s", "Suited", 4},
                                         {"AKo", "OffSuited", 12},
                                         {"T9o", "OffSuited", 12},
                                         {"32o", "OffSuited", 12}}) {
    EXPECT_EQ(HandChart::HandType(c.name), c.type) << c.name;
    // A pair takes two of four suits in 6 ways, a suited hand has one combo per suit, and an
    // offsuit hand has 4 x 3 ordered choices.
    EXPECT_EQ(HandChart::ComboCount(c.type), c.combos) << c.name;
  }
  // 13 x 6 + 78 x 4 + 78 x 12 combos make the 1,326 of a whole range.
  int total = 0;
  for (const auto& row : HandChart::handList()) {
    for (const auto& hand : row) total += HandChart::ComboCount(HandChart::HandType(hand));
  }
  EXPECT_EQ(total, 1326);
}

TEST(HandChartTest, ComboSuitsMatchTheTable) {
  EXPECT_EQ(HandChart::ComboSuits("Poket", 0), "sh");
  EXPECT_EQ(HandChart::ComboSuits("Poket", 5), "dc");
  EXPECT_EQ(HandChart::ComboSuits("Suited", 2), "d");
  EXPECT_EQ(HandChart::ComboSuits("OffSuited", 3), "hs");
  EXPECT_EQ(HandChart::ComboSuits("OffSuited", 11), "cd");
  // Suited combos run from 0 to 3, so 4 is the first index past the end; an index outside the
  // range on either side gives empty text.
  EXPECT_EQ(HandChart::ComboSuits("Suited", 4), "");
  EXPECT_EQ(HandChart::ComboSuits("Poket", -1), "");
  // Every offsuit combo holds two different suits, its first being suit k div 3, and every
  // unordered pair of suits occurs exactly twice.
  std::multiset<std::set<char>> pairs;
  for (int32_t k = 0; k < 12; ++k) {
    const std::string_view suits = HandChart::ComboSuits("OffSuited", k);
    ASSERT_EQ(suits.size(), 2u);
    EXPECT_NE(suits[0], suits[1]);
    EXPECT_EQ(suits[0], "shdc"[k / 3]);
    // The inner set forgets which suit came first, so sh and hs count as the same pair; 12 combos
    // over six pairs give two each.
    pairs.insert({suits[0], suits[1]});
  }
  for (const auto& pair : pairs) EXPECT_EQ(pairs.count(pair), 2u);
}

SuitFilter Filter(bool s, bool h, bool d, bool c) { return {{"s", s}, {"h", h}, {"d", d}, {"c", c}}; }

std::vector<int32_t> Selected(const SuitFilter& filter, std::string_view type) {
  std::vector<int32_t> combos;
  for (int32_t k = 0; k < HandChart::ComboCount(type); ++k) {
    if (HandChart::IsComboSelected(filter, type, k)) combos.push_back(k);
  }
  return combos;
}

TEST(HandChartTest, SuitFilterSelectsCombosHoldingAnOnSuit) {
  struct Case {
    const char* label;
    SuitFilter filter;
    std::vector<int32_t> poket, suited, offSuited;
  };
  // One on suit is enough: with s alone, offsuit 3 is chosen because it is hs, although h is off.
  // With s and h on, offsuit 8 and 11 drop out, being the two orders of d and c. A filter with no
  // entries selects the same as one with all four off.
  const std::vector<Case> cases = {
      {"only s", Filter(true, false, false, false), {0, 1, 3}, {0}, {0, 1, 2, 3, 6, 9}},
      {"only c", Filter(false, false, false, true), {3, 4, 5}, {3}, {2, 5, 8, 9, 10, 11}},
      {"s and h", Filter(true, true, false, false), {0, 1, 2, 3, 4}, {0, 1}, {0, 1, 2, 3, 4, 5, 6, 7, 9, 10}},
      {"all",
       Filter(true, true, true, true),
       {0, 1, 2, 3, 4, 5},
       {0, 1, 2, 3},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"none", Filter(false, false, false, false), {}, {}, {}},
      {"empty filter", SuitFilter(), {}, {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Selected(c.filter, "Poket"), c.poket) << c.label;
    EXPECT_EQ(Selected(c.filter, "Suited"), c.suited) << c.label;
    EXPECT_EQ(Selected(c.filter, "OffSuited"), c.offSuited) << c.label;
  }
}

TEST(HandChartTest, StartingMapsAndStepsEnumerateInTheirOrder) {
  const auto& steps = HandChart::PercentageSteps();
  EXPECT_EQ(Keys(steps), (std::vector<std::string>{"0", "25", "50", "75", "100"}));
  std::vector<float> values;
  for (const auto& step : steps) values.push_back(step.second);
  EXPECT_EQ(values, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));

  ActionMix fresh = HandChart::FreshMix();
  EXPECT_EQ(Keys(fresh), (std::vector<std::string>{"Fold", "Call", "Raise"}));
  EXPECT_EQ(*fresh.Find("Fold"), 1.0f);
  // Overwriting keeps the entry's place.
  fresh["Raise"] = 0.75f;
  fresh.Set("Fold", 0.25f);
  EXPECT_EQ(Keys(fresh), (std::vector<std::string>{"Fold", "Call", "Raise"}));
  EXPECT_EQ(*fresh.Find("Raise"), 0.75f);

  // The tool mix holds the same three names in reverse order, which makes it a different map from
  // a fresh mix even with equal values.
  EXPECT_EQ(Keys(HandChart::ToolStartMix()), (std::vector<std::string>{"Raise", "Call", "Fold"}));
  EXPECT_EQ(*HandChart::ToolStartMix().Find("Raise"), 1.0f);
  EXPECT_EQ(Keys(HandChart::AllSuitsOn()), (std::vector<std::string>{"s", "h", "d", "c"}));

  const RangeParams range = HandChart::FreshRange();
  ASSERT_EQ(range.size(), 169u);
  EXPECT_EQ(range.begin()->first, "AA");
  EXPECT_EQ((range.end() - 1)->first, "22");
  EXPECT_EQ(range.Find("AKo")->size(), 12u);
  EXPECT_EQ(HandChart::FreshOutOfRange().size(), 169u);
}

TEST(OrderedMapTest, InsertsAtTheEndOverwritesInPlaceAndComparesInOrder) {
  ComboParams combos;
  combos[2] = HandChart::FreshMix();
  combos[0] = ActionMix();
  combos[2]["Extra"] = 0.5f;  // found again, not appended
  ASSERT_EQ(combos.size(), 2u);
  // Key 2 went in first and stays first; keys are not sorted.
  EXPECT_EQ(combos.begin()->first, 2);
  EXPECT_EQ(combos.Find(1), nullptr);
  EXPECT_EQ(combos.Find(2)->size(), 4u);

  OutOfRangeMap a{{"AA", true}, {"KK", false}};
  OutOfRangeMap b{{"KK", false}, {"AA", true}};
  EXPECT_NE(a, b);  // the same entries in another order are another map
  b = OutOfRangeMap{{"AA", true}, {"KK", false}};
  EXPECT_EQ(a, b);
  b.Set("KK", true);
  EXPECT_NE(a, b);
}

TEST(OrderedMapTest, MixBeyondThreeEntriesSpillsAndStaysOrdered) {
  ActionMix mix;
  // Seven entries go past the three of an ordinary mix. The names 0 to 6 match the values, so a
  // misplaced entry shows up in the loop below.
  for (int i = 0; i < 7; ++i) mix[std::to_string(i)] = static_cast<float>(i);
  ActionMix copy = mix;
  EXPECT_EQ(copy, mix);
  ASSERT_EQ(copy.size(), 7u);
  int expected = 0;
  for (const auto& [name, value] : copy) {
    EXPECT_EQ(name, std::to_string(expected));
    EXPECT_EQ(value, static_cast<float>(expected));
    ++expected;
  }
  copy["3"] = 9.0f;
  EXPECT_NE(copy, mix);
  EXPECT_EQ(*copy.Find("3"), 9.0f);
}

}  // namespace
