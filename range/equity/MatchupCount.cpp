/*
 * Counts a matchup's wins and ties by playing out every board. The 48 cards neither side holds
 * form the deck, and five nested loops extend both sides' partial hands with the same board cards
 * until the evaluator can compare seven against seven.
 */
#include "range/equity/MatchupCount.h"

#include <array>
#include <cassert>

#include "range/equity/HandEvaluator.h"

MatchupCount MatchupCount::Enumerate(int hero0, int hero1, int villain0, int villain1) {
  const HandEvaluator& evaluator = HandEvaluator::Instance();
  uint64_t dead =
      (uint64_t{1} << hero0) | (uint64_t{1} << hero1) | (uint64_t{1} << villain0) | (uint64_t{1} << villain1);
  // The four cards must differ: a repeat would leave more than 48 cards for a deck of 48 slots.
  assert(__builtin_popcountll(dead) == 4);
  std::array<int, 48> deck{};
  int n = 0;
  for (int card = 0; card < 52; ++card)
    if (!(dead & (uint64_t{1} << card))) deck[static_cast<size_t>(n++)] = card;
  using H = HandEvaluator;
  const H::Hand hero = H::Add(H::Add(H::Empty(), hero0), hero1);
  const H::Hand villain = H::Add(H::Add(H::Empty(), villain0), villain1);
  uint32_t wins = 0, ties = 0;
  // The board's cards are added one loop level at a time, so the innermost loop adds one card to
  // each hand and looks up two values.
  for (int a = 0; a < 48; ++a) {
    const H::Hand ha = H::Add(hero, deck[static_cast<size_t>(a)]),
                  va = H::Add(villain, deck[static_cast<size_t>(a)]);
    // Starting each index one past the outer one visits a board once rather than in all 120 orders
    // of its cards, which gives 48 choose 5 = 1,712,304 boards.
    for (int b = a + 1; b < 48; ++b) {
      const H::Hand hb = H::Add(ha, deck[static_cast<size_t>(b)]),
                    vb = H::Add(va, deck[static_cast<size_t>(b)]);
      for (int c = b + 1; c < 48; ++c) {
        const H::Hand hc = H::Add(hb, deck[static_cast<size_t>(c)]),
                      vc = H::Add(vb, deck[static_cast<size_t>(c)]);
        for (int d = c + 1; d < 48; ++d) {
          const H::Hand hd = H::Add(hc, deck[static_cast<size_t>(d)]),
                        vd = H::Add(vc, deck[static_cast<size_t>(d)]);
          for (int e = d + 1; e < 48; ++e) {
            const int card = deck[static_cast<size_t>(e)];
            const uint16_t mine = evaluator.Value(H::Add(hd, card));
            const uint16_t theirs = evaluator.Value(H::Add(vd, card));
            // Each comparison adds 0 or 1; boards that enter neither sum are the hero's losses.
            wins += mine > theirs;
            ties += mine == theirs;
          }
        }
      }
    }
  }
  return MatchupCount{wins, ties};
}
