#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "drill/DrillRandom.h"
#include "drill/DrillRecord.h"
#include "drill/DrillRules.h"
#include "range/HandChart.h"
#include "range/RangeMaps.h"

// The hands one slot can deal, and the choice of the next one.
//
// A hand can be dealt when it is in range and some combo of it raises or calls. The next hand
// is chosen among those, never the hand dealt last (unless it is the only one):
//   1. hands that are due (the slot's clock has reached their time) before hands that are not;
//   2. among due hands, the lowest box first;
//   3. within that box, hands never answered that are mixed (a mixed combo, or combos that
//      differ) or on the border of the range (a chart neighbour, up, down, left or right, with
//      another main action or out of range) before other hands, so a fresh slot's drill starts
//      where the chart is hardest;
//   4. when nothing is due, the hand due soonest (then the lowest box);
//   5. what is still tied, at random.
class DrillDeck {
 public:
  struct Hand {
    bool eligible = false;
    bool mixed = false;
    bool border = false;
    uint64_t fingerprint = 0;
    ComboParams combos;
  };

  struct Deal {
    int32_t hand = -1;  // chart index
    int32_t combo = 0;
    int32_t number = 1;  // 1 to 100
    DrillMix mix;
    bool mixed = false;  // the combo's mix: the number decides the band
    DrillAction expected = DrillAction::Fold;
  };

  // Reads the slot: `flags` may be null (every hand in range).
  void Build(const RangeParams& range, const OutOfRangeMap* flags);

  const Hand& hand(int32_t index) const { return hands_[static_cast<size_t>(index)]; }
  int32_t eligibleCount() const { return eligibleCount_; }

  // Hands painted differently since their entry was made start afresh (box 1, no answers);
  // hands without an entry get one. How many changed comes back.
  int32_t Reconcile(DrillRecord& record) const;
  // The next hand to deal, by the rules above; nothing when no hand can be dealt.
  std::optional<int32_t> NextHand(const DrillRecord& record, std::optional<int32_t> last,
                                  DrillRandom& random) const;
  // The next hand with a random combo of it and a random number.
  std::optional<Deal> DealNext(const DrillRecord& record, std::optional<int32_t> last,
                               DrillRandom& random) const;
  // Hands that can be dealt and are due.
  int32_t DueCount(const DrillRecord& record) const;

  // "AsKd": rank and suit of each card, the hand's first rank first.
  static std::string ComboName(std::string_view hand, int32_t combo);
  static int32_t HandIndex(std::string_view hand);

 private:
  std::array<Hand, HandChart::kHandCount> hands_{};
  int32_t eligibleCount_ = 0;
};
