#include "range/equity/MatchupClasses.h"

#include <algorithm>
#include <cassert>

namespace {

using Permutation = std::array<int, 4>;  // old suit -> new suit

std::array<Permutation, MatchupClasses::kPermutationCount> AllPermutations() {
  std::array<Permutation, MatchupClasses::kPermutationCount> all{};
  Permutation p = {0, 1, 2, 3};
  for (auto& slot : all) {
    slot = p;
    std::next_permutation(p.begin(), p.end());
  }
  return all;
}

int PermutationId(const Permutation& p) {
  static const auto all = AllPermutations();
  return static_cast<int>(std::find(all.begin(), all.end(), p) - all.begin());
}

int MoveCard(const Permutation& p, int card) { return (card & ~3) | p[static_cast<size_t>(card & 3)]; }

// Chart rank (0 = ace) to the evaluator's rank (12 = ace).
int EvalRank(int chartRank) { return 12 - chartRank; }

// The suit letters s, h, d, c in the range model's order of combos of each hand type; see HandChart.
constexpr std::array<std::array<int, 2>, 6> kPairSuits = {{{0, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {2, 3}}};
constexpr std::array<std::array<int, 2>, 12> kOffsuitSuits = {
    {{0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 2}, {1, 3}, {2, 0}, {2, 1}, {2, 3}, {3, 0}, {3, 1}, {3, 2}}};

// Worked out by the compiler, so that the table is part of the program's read-only data: a table
// filled at start-up would be written by every run of the command line, even `--help`.
constexpr std::array<std::pair<int, int>, MatchupClasses::kComboCount> BuildComboCards() {
  std::array<std::pair<int, int>, MatchupClasses::kComboCount> cards{};
  // ComboIndex's numbering, higher card first.
  for (int a = 1; a < 52; ++a)
    for (int b = 0; b < a; ++b) cards[static_cast<size_t>(a * (a - 1) / 2 + b)] = {a, b};
  return cards;
}

std::array<std::vector<int>, MatchupClasses::kHandCount> BuildHandCombos() {
  std::array<std::vector<int>, MatchupClasses::kHandCount> hands;
  for (int row = 0; row < 13; ++row) {
    for (int column = 0; column < 13; ++column) {
      auto& combos = hands[static_cast<size_t>(row * 13 + column)];
      if (row == column) {
        const int rank = EvalRank(row);
        for (const auto& s : kPairSuits)
          combos.push_back(
              MatchupClasses::ComboIndex(MatchupClasses::Card(rank, s[0]), MatchupClasses::Card(rank, s[1])));
      } else if (column > row) {  // suited: ranks row (high) and column
        for (int s = 0; s < 4; ++s)
          combos.push_back(MatchupClasses::ComboIndex(MatchupClasses::Card(EvalRank(row), s),
                                                      MatchupClasses::Card(EvalRank(column), s)));
      } else {  // offsuit: ranks column (high) and row; the first suit is the high card's
        for (const auto& s : kOffsuitSuits)
          combos.push_back(MatchupClasses::ComboIndex(MatchupClasses::Card(EvalRank(column), s[0]),
                                                      MatchupClasses::Card(EvalRank(row), s[1])));
      }
    }
  }
  return hands;
}

// The renaming that puts a combo into its hand's canonical suits (see the header), the suits the
// hero's cards do not hold keeping their order.
Permutation CanonicalPermutation(int cardA, int cardB) {
  if ((cardA >> 2) < (cardB >> 2) || ((cardA >> 2) == (cardB >> 2) && (cardA & 3) > (cardB & 3)))
    std::swap(cardA, cardB);
  Permutation p = {-1, -1, -1, -1};
  int next = 0;
  p[static_cast<size_t>(cardA & 3)] = next++;
  if (p[static_cast<size_t>(cardB & 3)] < 0) p[static_cast<size_t>(cardB & 3)] = next++;
  for (auto& s : p)
    if (s < 0) s = next++;
  return p;
}

}  // namespace

constinit const std::array<std::pair<int, int>, MatchupClasses::kComboCount> MatchupClasses::comboCards_ =
    BuildComboCards();

int MatchupClasses::ComboIndex(int cardA, int cardB) {
  assert(cardA != cardB && cardA >= 0 && cardA < 52 && cardB >= 0 && cardB < 52);
  if (cardA < cardB) std::swap(cardA, cardB);
  return cardA * (cardA - 1) / 2 + cardB;
}

int MatchupClasses::HandOf(int combo) {
  auto [a, b] = ComboCards(combo);
  const int high = 12 - std::max(a >> 2, b >> 2), low = 12 - std::min(a >> 2, b >> 2);
  if (high == low) return high * 13 + high;
  if ((a & 3) == (b & 3)) return high * 13 + low;  // suited: right of the diagonal
  return low * 13 + high;
}

const std::vector<int>& MatchupClasses::HandCombos(int hand) {
  static const auto hands = BuildHandCombos();
  return hands[static_cast<size_t>(hand)];
}

const MatchupClasses& MatchupClasses::Instance() {
  static const MatchupClasses classes;
  return classes;
}

MatchupClasses::MatchupClasses() {
  const auto permutations = AllPermutations();
  for (size_t p = 0; p < permutations.size(); ++p) {
    for (int combo = 0; combo < kComboCount; ++combo) {
      auto [a, b] = ComboCards(combo);
      permutedCombo_[p][static_cast<size_t>(combo)] =
          static_cast<uint16_t>(ComboIndex(MoveCard(permutations[p], a), MoveCard(permutations[p], b)));
    }
  }
  for (int combo = 0; combo < kComboCount; ++combo) {
    auto [a, b] = ComboCards(combo);
    heroPermutation_[static_cast<size_t>(combo)] =
        static_cast<uint8_t>(PermutationId(CanonicalPermutation(a, b)));
  }
  // First the ordered classes, each with the canonical villain combo of every villain combo.
  std::vector<Matchup> ordered;
  std::array<std::array<int32_t, kComboCount>, kHandCount> orderedIndex{};
  for (int hand = 0; hand < kHandCount; ++hand) {
    const int anyCombo = HandCombos(hand).front();
    const int hero =
        permutedCombo_[heroPermutation_[static_cast<size_t>(anyCombo)]][static_cast<size_t>(anyCombo)];
    std::vector<size_t> keep;  // the renamings that leave the canonical hero combo as it is
    for (size_t p = 0; p < permutations.size(); ++p)
      if (permutedCombo_[p][static_cast<size_t>(hero)] == hero) keep.push_back(p);
    auto [h0, h1] = ComboCards(hero);
    std::array<int32_t, kComboCount> canonical{};
    for (int v = 0; v < kComboCount; ++v) {
      auto [v0, v1] = ComboCards(v);
      if (v0 == h0 || v0 == h1 || v1 == h0 || v1 == h1) {
        canonical[static_cast<size_t>(v)] = -1;
        continue;
      }
      int least = v;
      for (size_t p : keep) least = std::min<int>(least, permutedCombo_[p][static_cast<size_t>(v)]);
      canonical[static_cast<size_t>(v)] = least;
    }
    std::array<int32_t, kComboCount> idOfCanonical;
    idOfCanonical.fill(-1);
    for (int v = 0; v < kComboCount; ++v) {
      if (canonical[static_cast<size_t>(v)] != v) continue;
      idOfCanonical[static_cast<size_t>(v)] = static_cast<int32_t>(ordered.size());
      ordered.push_back({hero, v});
    }
    for (int v = 0; v < kComboCount; ++v) {
      const int c = canonical[static_cast<size_t>(v)];
      orderedIndex[static_cast<size_t>(hand)][static_cast<size_t>(v)] =
          c < 0 ? -1 : idOfCanonical[static_cast<size_t>(c)];
    }
  }
  assert(ordered.size() == kOrderedClassCount);
  auto orderedOf = [&](int heroCombo, int villainCombo) {
    const int perm = heroPermutation_[static_cast<size_t>(heroCombo)];
    const int moved = permutedCombo_[static_cast<size_t>(perm)][static_cast<size_t>(villainCombo)];
    return orderedIndex[static_cast<size_t>(HandOf(heroCombo))][static_cast<size_t>(moved)];
  };

  // Then the classes without order: an ordered class comes first or second in its pair.
  std::vector<int32_t> code(ordered.size(), -1);
  for (size_t id = 0; id < ordered.size(); ++id) {
    if (code[id] >= 0) continue;
    const int32_t swapped = orderedOf(ordered[id].villainCombo, ordered[id].heroCombo);
    const int32_t next = static_cast<int32_t>(classes_.size());
    classes_.push_back(ordered[id]);
    code[id] = next * 2;
    if (static_cast<size_t>(swapped) != id) code[static_cast<size_t>(swapped)] = next * 2 + 1;
  }
  assert(classes_.size() == kClassCount);
  for (size_t hand = 0; hand < kHandCount; ++hand)
    for (size_t v = 0; v < kComboCount; ++v) {
      const int32_t id = orderedIndex[hand][v];
      classIndex_[hand][v] = id < 0 ? -1 : code[static_cast<size_t>(id)];
    }
}
