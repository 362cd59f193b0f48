#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// Ranks seven cards: a higher number is a better hand, equal numbers split the pot. A card is
// rank x 4 + suit, rank 0 the deuce up to 12 the ace, suit 0 to 3 (spades, hearts, diamonds,
// clubs).
//
// Two tables do the work. Every rank gets a key such that the sums of the keys of any seven ranks
// (at most four of each) differ, so the sum names the rank multiset; a row-displacement table maps
// it to the best five-card value without flushes. Four suit counters, each started at 3, reach 8
// for a suit of five or more cards, so one test of their top bits finds a flush, and then the
// 13-bit rank mask of that suit looks up the flush or straight flush. A hand with five cards of a
// suit can hold no full house or four of a kind, so the flush value is then the best one.
//
// The tables are built on first use from a plain five-card ranking, so they hold nothing that
// was not computed here.
class HandEvaluator {
 public:
  enum class Category : uint8_t {
    kHighCard,
    kPair,
    kTwoPair,
    kTrips,
    kStraight,
    kFlush,
    kFullHouse,
    kQuads,
    kStraightFlush
  };
  static constexpr int kCategoryCount = 9;

  // The cards added so far. Start from Empty() and Add() exactly seven cards before Value(); a
  // loop over boards keeps the partial sums of the outer cards and adds only the inner ones.
  struct Hand {
    uint32_t rankSum = 0;
    uint32_t suitCounters = 0x3333;  // four nibbles, each 3 + the number of cards of that suit
    uint64_t suitMasks = 0;          // 16 bits per suit, bit = rank
  };

  static const HandEvaluator& Instance();

  static constexpr Hand Empty() { return Hand{}; }
  static Hand Add(Hand hand, int card) {
    hand.rankSum += kRankKeys[static_cast<unsigned>(card) >> 2];
    hand.suitCounters += 1u << ((card & 3) * 4);
    hand.suitMasks |= uint64_t{1} << ((card & 3) * 16 + (card >> 2));
    return hand;
  }
  // The value of a hand of exactly seven cards: 1 (the worst) to 7462 (a royal flush).
  uint16_t Value(const Hand& hand) const {
    const uint32_t flush = hand.suitCounters & 0x8888u;
    if (flush != 0) {
      const int suit = __builtin_ctz(flush) / 4;
      return flushValues_[(hand.suitMasks >> (suit * 16)) & 0x1fffu];
    }
    return rankValues_[rowOffsets_[hand.rankSum >> kColumnBits] + (hand.rankSum & kColumnMask)];
  }
  uint16_t Evaluate(std::span<const int, 7> cards) const;

  static Category CategoryOf(uint16_t value);
  // The number of distinct five-card values (7462); values run from 1 to it.
  static constexpr int kValueCount = 7462;

  // The rank keys, found by a greedy search: each is the smallest number above the one before that
  // keeps the sums of every multiset of up to seven of the ranks so far, size by size, apart (the
  // tests check the property over every seven-rank multiset).
  static constexpr std::array<uint32_t, 13> kRankKeys = {0,    1,     5,     22,     98,     453,    2031,
                                                         8698, 22854, 83661, 262349, 636345, 1479181};

  // Bytes of the lookup tables, for the record.
  size_t TableBytes() const;

 private:
  HandEvaluator();

  static constexpr int kColumnBits = 12;
  static constexpr uint32_t kColumnMask = (1u << kColumnBits) - 1;

  std::vector<uint16_t> rankValues_;
  std::vector<uint32_t> rowOffsets_;
  std::array<uint16_t, 8192> flushValues_{};
};
