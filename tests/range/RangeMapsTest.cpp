// The maps a range is made of: copies and assignments between maps of any sizes, and of names
// short and long, must give equal, independent maps that keep their insertion order.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "range/RangeMaps.h"

namespace {

// A mix of `count` entries; every third name is too long for a string to keep in place.
ActionMix MakeMix(int count, float base) {
  ActionMix mix;
  for (int i = 0; i < count; ++i) {
    const std::string name =
        i % 3 == 2 ? "a name far too long to stay inline " + std::to_string(i) : "n" + std::to_string(i);
    mix.Set(name, base + static_cast<float>(i));
  }
  return mix;
}

std::vector<std::pair<std::string, float>> Entries(const ActionMix& mix) {
  std::vector<std::pair<std::string, float>> entries;
  for (const auto& [name, value] : mix) entries.emplace_back(name, value);
  return entries;
}

// Sizes from empty past the three entries of every mix the editor makes.
const int kSizes[] = {0, 1, 3, 4, 7};

TEST(RangeMapsTest, CopyAssignmentBetweenEveryPairOfStatesGivesAnEqualIndependentMap) {
  for (int from : kSizes) {
    for (int to : kSizes) {
      const ActionMix source = MakeMix(from, 10.0f);
      ActionMix target = MakeMix(to, 100.0f);
      target = source;
      EXPECT_EQ(Entries(target), Entries(source)) << from << " onto " << to;
      EXPECT_TRUE(target == source) << from << " onto " << to;
      // Writing into the copy leaves the source alone, and new keys still append in order.
      target.Set("n0", -1.0f);
      target.Set("added", 0.5f);
      EXPECT_EQ(Entries(source), Entries(MakeMix(from, 10.0f))) << from << " onto " << to;
      EXPECT_EQ(target.size(), static_cast<size_t>(from == 0 ? 2 : from + 1)) << from << " onto " << to;
      EXPECT_EQ(*target.Find("added"), 0.5f);

      ActionMix constructed(source);
      EXPECT_EQ(Entries(constructed), Entries(source)) << from;
      ActionMix moved = MakeMix(to, 1.0f);
      moved = std::move(constructed);
      EXPECT_EQ(Entries(moved), Entries(source)) << from << " moved onto " << to;
      EXPECT_TRUE(constructed.empty());  // NOLINT(bugprone-use-after-move): moved-from is empty
      constructed.Set("reused", 2.0f);
      EXPECT_EQ(constructed.size(), 1u);
    }
  }
}

TEST(RangeMapsTest, SelfAssignmentAndReassignmentKeepTheEntries) {
  for (int size : kSizes) {
    ActionMix mix = MakeMix(size, 3.0f);
    const ActionMix& alias = mix;
    mix = alias;
    EXPECT_EQ(Entries(mix), Entries(MakeMix(size, 3.0f))) << size;
    // Assigning the same shape again, as an undo snapshot is refreshed, gives the new values.
    mix = MakeMix(size, 30.0f);
    EXPECT_EQ(Entries(mix), Entries(MakeMix(size, 30.0f))) << size;
  }
}

// Whole ranges whose mixes hold their entries in place (three names) or spill (five names).
RangeParams MakeRange(int hands, int mixSize, float base) {
  RangeParams range;
  for (int h = 0; h < hands; ++h) {
    ComboParams& combos = range["h" + std::to_string(h)];
    for (int c = 0; c < 12; ++c) combos[c] = MakeMix(mixSize, base + static_cast<float>(h * 12 + c));
  }
  return range;
}

TEST(RangeMapsTest, RangeCopiesAreDeepAndKeepEveryLevelInOrder) {
  struct Case {
    int hands, mixSize;      // the source
    int onHands, onMixSize;  // what a copy is assigned over
  };
  for (const Case& c : {Case{169, 3, 0, 0}, Case{169, 3, 169, 3}, Case{20, 5, 169, 3}, Case{169, 3, 7, 5}}) {
    const RangeParams source = MakeRange(c.hands, c.mixSize, 1.0f);
    RangeParams constructed(source);
    RangeParams assigned = MakeRange(c.onHands, c.onMixSize, 500.0f);
    assigned = source;
    RangeParams movedFrom(source);
    const RangeParams moved(std::move(movedFrom));
    for (RangeParams* copy : {&constructed, &assigned}) {
      ASSERT_TRUE(*copy == source) << c.hands << " over " << c.onHands;
      // Every entry of every level, in order: the same keys at the same places.
      auto from = source.begin();
      for (const auto& [hand, combos] : *copy) {
        EXPECT_EQ(hand, from->first);
        auto fromCombo = from->second.begin();
        for (const auto& [combo, mix] : combos) {
          EXPECT_EQ(combo, fromCombo->first);
          EXPECT_EQ(Entries(mix), Entries(fromCombo->second));
          ++fromCombo;
        }
        ++from;
      }
      // Writing into a copy, in place and by appending, leaves the source alone.
      ActionMix& mix = *copy->begin()->second.Find(0);
      mix.Set("n0", -1.0f);
      mix.Set("added", 2.0f);
      (*copy)["new hand"][0] = MakeMix(1, 0.0f);
      EXPECT_TRUE(source == MakeRange(c.hands, c.mixSize, 1.0f)) << c.hands << " over " << c.onHands;
    }
    EXPECT_TRUE(moved == source);
  }
}

}  // namespace

TEST(RangeMapsTest, FindAtGivesWhatFindGivesWhereverItLooksFirst) {
  // The position is only where to look first: in place, elsewhere, past the end, or for a key the
  // map lacks, the answer is Find's. Emplaced entries go at the end like appended ones.
  OutOfRangeMap flags;
  flags.EmplaceUnique("AA") = true;
  flags.EmplaceUnique("KK");
  flags.AppendUnique("QQ", true);
  for (const char* key : {"AA", "KK", "QQ", "JJ"}) {
    for (size_t position : {0u, 1u, 2u, 3u, 100u}) {
      EXPECT_EQ(flags.FindAt(position, key), flags.Find(key)) << key << " at " << position;
      EXPECT_EQ(std::as_const(flags).FindAt(position, key), flags.Find(key)) << key << " at " << position;
    }
  }
  std::vector<std::pair<std::string, bool>> entries(flags.begin(), flags.end());
  EXPECT_EQ(entries, (std::vector<std::pair<std::string, bool>>{{"AA", true}, {"KK", false}, {"QQ", true}}));
}
