#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Heads-up pre-flop matchups up to suit relabelling. Renaming the suits changes no board's
// outcome, so the 1,326 x 1,326 pairs of hole cards fall into 93,769 ordered classes that share
// one outcome each; one outcome also gives the other side's (the villain's wins are the hero's
// losses), so 47,008 classes without order hold everything. Cards are numbered as HandEvaluator numbers them;
// a combo is one of the 1,326 pairs of cards, numbered by ComboIndex; a hand is a chart cell, row x 13 +
// column (HandChart's order).
//
// A class is named by its canonical form: the hero's cards with their suits renamed the one fixed
// way (a pair in suits 0 and 1, a suited hand in suit 0, an offsuit hand's high card in suit 0 and
// its low card in suit 1), and the villain's cards as the smallest combo any renaming that keeps
// the hero's cards makes of them. Classes are numbered by the hero's hand in chart order, then by
// that villain combo, so the numbering is fixed by this file alone. A class without order is the
// first of its ordered class and the swapped one in that numbering, and the classes without order
// are numbered in the same order.
class MatchupClasses {
 public:
  static constexpr int kComboCount = 1326;
  static constexpr int kHandCount = 169;
  static constexpr int kOrderedClassCount = 93769;
  static constexpr int kClassCount = 47008;
  static constexpr int kPermutationCount = 24;

  struct Matchup {
    int heroCombo;
    int villainCombo;
  };

  static const MatchupClasses& Instance();

  // Card helpers. Rank 0 is the deuce, 12 the ace; suit 0 to 3 are s, h, d, c.
  static constexpr int Card(int rank, int suit) { return rank * 4 + suit; }
  static int ComboIndex(int cardA, int cardB);
  static std::pair<int, int> ComboCards(int combo) { return comboCards_[static_cast<size_t>(combo)]; }
  // The chart cell of the combo's hand.
  static int HandOf(int combo);
  // The combos of a chart cell in the order of the range model's strips (HandChart::ComboSuits).
  static const std::vector<int>& HandCombos(int hand);

  // The canonical matchup of a class without order: its hero side is the one of the stored
  // outcome.
  Matchup Representative(int classId) const { return classes_[static_cast<size_t>(classId)]; }

  // A pair of combos as the class without order and whether the hero of the pair is the stored
  // outcome's villain: code = class x 2 + swapped; -1 when the combos share a card.
  int32_t CodeOf(int heroCombo, int villainCombo) const {
    const int hand = HandOf(heroCombo);
    const int perm = heroPermutation_[static_cast<size_t>(heroCombo)];
    const int moved = permutedCombo_[static_cast<size_t>(perm)][static_cast<size_t>(villainCombo)];
    return classIndex_[static_cast<size_t>(hand)][static_cast<size_t>(moved)];
  }

  // For filling a whole matrix fast: the renaming that puts each hero combo in its canonical form,
  // the combos under each renaming, and per hero hand the code of every villain combo that faces
  // the canonical hero combo.
  const std::array<uint8_t, kComboCount>& HeroPermutation() const { return heroPermutation_; }
  const std::array<std::array<uint16_t, kComboCount>, kPermutationCount>& PermutedCombo() const {
    return permutedCombo_;
  }
  const std::array<std::array<int32_t, kComboCount>, kHandCount>& ClassIndex() const { return classIndex_; }

 private:
  MatchupClasses();
  static const std::array<std::pair<int, int>, kComboCount> comboCards_;

  std::vector<Matchup> classes_;
  std::array<uint8_t, kComboCount> heroPermutation_{};
  std::array<std::array<uint16_t, kComboCount>, kPermutationCount> permutedCombo_{};
  std::array<std::array<int32_t, kComboCount>, kHandCount> classIndex_{};
};
