/*
 * Supplies the fixed tables of the range model and builds the starting maps from them. BuildTable
 * names the cells of the chart; HandType reads a hand's type back from its name, and ComboCount
 * and ComboSuits use that type to choose a suit table. FreshRange chains these to give every hand
 * its combos, and the row by row walk over the chart sets the order in which hands enter the maps.
 */
#include "range/HandChart.h"

#include <cassert>

namespace {

// Suits held per combo, by hand type. An offsuit combo k holds the (k div 3)-th suit of s, h,
// d, c together with one of the three others, taken in that same order.
constexpr std::array<std::string_view, 6> kPoketSuits = {"sh", "sd", "hd", "sc", "hc", "dc"};
constexpr std::array<std::string_view, 4> kSuitedSuits = {"s", "h", "d", "c"};
// Combo 7 is "dh": 7 div 3 = 2 gives d, and the remainder 1 picks the second of the others s, h,
// c.
constexpr std::array<std::string_view, 12> kOffSuitedSuits = {"sh", "sd", "sc", "hs", "hd", "hc",
                                                              "ds", "dh", "dc", "cs", "ch", "cd"};

HandChart::Table BuildTable() {
  HandChart::Table table;
  for (int r = 0; r < HandChart::kRows; ++r) {
    for (int c = 0; c < HandChart::kRows; ++c) {
      std::string& name = table[r][c];
      if (r == c) {
        name = {HandChart::kRanks[r], HandChart::kRanks[r]};
      } else if (c > r) {
        // Row 0, column 1 gives "AKs".
        name = {HandChart::kRanks[r], HandChart::kRanks[c], 's'};
      } else {
        // The column comes first because left of the diagonal it has the higher rank: row 1,
        // column 0 gives "AKo", not "KAo".
        name = {HandChart::kRanks[c], HandChart::kRanks[r], 'o'};
      }
    }
  }
  return table;
}

}  // namespace

const HandChart::Table& HandChart::handList() {
  // Immutable after construction; a function-local static is built once, thread-safely.
  static const Table table = BuildTable();
  return table;
}

const std::string& HandChart::HandAt(int row, int column) {
  assert(row >= 0 && row < kRows && column >= 0 && column < kRows);
  return handList()[row][column];
}

std::string_view HandChart::HandType(std::string_view handName) {
  if (handName.size() == 2) return kPoket;
  // The length test keeps the index in range; an empty or one-character name therefore ends up as
  // OffSuited.
  if (handName.size() > 2 && handName[2] == 's') return kSuited;
  return kOffSuited;
}

int32_t HandChart::ComboCount(std::string_view handType) {
  if (handType == kPoket) return static_cast<int32_t>(kPoketSuits.size());
  if (handType == kSuited) return static_cast<int32_t>(kSuitedSuits.size());
  if (handType == kOffSuited) return static_cast<int32_t>(kOffSuitedSuits.size());
  // The literal's address is never null, so its negation always fails the assertion; with NDEBUG
  // defined the check is gone and the caller gets 0.
  assert(!"not a hand type");
  return 0;
}

std::string_view HandChart::ComboSuits(std::string_view handType, int32_t combo) {
  auto pick = [combo](const auto& table) -> std::string_view {
    // An empty result gives the loop in IsComboSelected nothing to test, so a combo the type does
    // not have counts as not selected.
    if (combo < 0 || static_cast<size_t>(combo) >= table.size()) return {};
    return table[static_cast<size_t>(combo)];
  };
  if (handType == kPoket) return pick(kPoketSuits);
  if (handType == kSuited) return pick(kSuitedSuits);
  if (handType == kOffSuited) return pick(kOffSuitedSuits);
  assert(!"not a hand type");
  return {};
}

bool HandChart::IsComboSelected(const SuitFilter& filter, std::string_view handType, int32_t combo) {
  for (char suit : ComboSuits(handType, combo)) {
    const bool* on = filter.Find(std::string_view(&suit, 1));
    // One suit is enough: for "sh" with only h on, s is passed over and h returns true.
    if (on && *on) return true;
  }
  return false;
}

const OrderedMap<std::string, float>& HandChart::PercentageSteps() {
  static const OrderedMap<std::string, float> steps = {
      {"0", 0.0f}, {"25", 0.25f}, {"50", 0.5f}, {"75", 0.75f}, {"100", 1.0f}};
  return steps;
}

ActionMix HandChart::FreshMix() {
  ActionMix mix;
  mix.AppendUnique(std::string(kFold), 1.0f);
  mix.AppendUnique(std::string(kCall), 0.0f);
  mix.AppendUnique(std::string(kRaise), 0.0f);
  return mix;
}

ActionMix HandChart::ToolStartMix() {
  ActionMix mix;
  mix.AppendUnique(std::string(kRaise), 1.0f);
  mix.AppendUnique(std::string(kCall), 0.0f);
  mix.AppendUnique(std::string(kFold), 0.0f);
  return mix;
}

SuitFilter HandChart::AllSuitsOn() {
  SuitFilter filter;
  for (std::string_view suit : kSuitLetters) filter.AppendUnique(std::string(suit), true);
  return filter;
}

// Holds 1326 combos in all: 13 pairs with 6, 78 suited hands with 4 and 78 offsuit hands with 12.
RangeParams HandChart::FreshRange() {
  RangeParams range;
  range.reserve(kHandCount);
  const ActionMix fresh = FreshMix();
  for (const auto& row : handList()) {
    for (const std::string& hand : row) {
      // Each key is new when appended: the chart's names all differ, and k counts up from 0 within
      // a hand.
      ComboParams& combos = range.AppendUnique(hand, ComboParams());
      const int32_t count = ComboCount(HandType(hand));
      combos.reserve(static_cast<size_t>(count));
      for (int32_t k = 0; k < count; ++k) combos.AppendUnique(k, fresh);
    }
  }
  return range;
}

OutOfRangeMap HandChart::FreshOutOfRange() {
  OutOfRangeMap flags;
  flags.reserve(kHandCount);
  // The same walk as in FreshRange, so hands are appended to both maps in the same order.
  for (const auto& row : handList()) {
    for (const std::string& hand : row) flags.AppendUnique(hand, false);
  }
  return flags;
}
