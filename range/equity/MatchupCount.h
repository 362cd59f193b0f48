#pragma once

#include <cstdint>

// The outcome of one heads-up matchup over every five-card board from the 48 cards the two hands
// leave: 1,712,304 boards, each a win, a tie or a loss for the hero.
struct MatchupCount {
  static constexpr uint32_t kBoards = 1712304;

  uint32_t wins = 0;
  uint32_t ties = 0;

  uint32_t Losses() const { return kBoards - wins - ties; }
  // Wins counted twice plus ties: the hero's equity in half boards, exact.
  uint32_t HalfBoards() const { return 2 * wins + ties; }

  // Enumerates every board with HandEvaluator. The four cards must differ.
  static MatchupCount Enumerate(int hero0, int hero1, int villain0, int villain1);

  bool operator==(const MatchupCount&) const = default;
};
