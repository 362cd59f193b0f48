#include "range/equity/HandEvaluator.h"

#include <algorithm>
#include <cassert>
#include <map>

namespace {

// A five-card hand as one comparable number: the category in the top bits, then the ranks that
// decide between hands of that category, most important first, four bits each.
uint32_t FiveCardStrength(std::array<int, 5> ranks, bool flush) {
  std::array<int, 13> count{};
  for (int r : ranks) ++count[static_cast<size_t>(r)];
  // Ranks ordered by how often they occur, then by rank, both descending.
  std::sort(ranks.begin(), ranks.end(), [&](int a, int b) {
    const int ca = count[static_cast<size_t>(a)], cb = count[static_cast<size_t>(b)];
    return ca != cb ? ca > cb : a > b;
  });
  const int first = count[static_cast<size_t>(ranks[0])];
  const int second = count[static_cast<size_t>(ranks[first])];
  const bool distinct = first == 1;
  int straightHigh = -1;
  if (distinct) {
    if (ranks[0] - ranks[4] == 4) straightHigh = ranks[0];
    // The wheel, A-5-4-3-2, is a straight to the five.
    if (ranks[0] == 12 && ranks[1] == 3 && ranks[4] == 0) straightHigh = 3;
  }
  using C = HandEvaluator::Category;
  C category;
  if (straightHigh >= 0 && flush) {
    category = C::kStraightFlush;
  } else if (first == 4) {
    category = C::kQuads;
  } else if (first == 3 && second == 2) {
    category = C::kFullHouse;
  } else if (flush) {
    category = C::kFlush;
  } else if (straightHigh >= 0) {
    category = C::kStraight;
  } else if (first == 3) {
    category = C::kTrips;
  } else if (first == 2 && second == 2) {
    category = C::kTwoPair;
  } else if (first == 2) {
    category = C::kPair;
  } else {
    category = C::kHighCard;
  }
  uint32_t strength = static_cast<uint32_t>(category) << 20;
  if (category == C::kStraight || category == C::kStraightFlush)
    return strength | static_cast<uint32_t>(straightHigh);
  for (int i = 0; i < 5; ++i)
    strength |= static_cast<uint32_t>(ranks[static_cast<size_t>(i)]) << (16 - 4 * i);
  return strength;
}

// Every five-card strength in order, numbered from 1: the values the evaluator hands out.
std::map<uint32_t, uint16_t> NumberStrengths() {
  std::map<uint32_t, uint16_t> numbers;
  std::array<int, 5> r{};
  for (r[0] = 0; r[0] < 13; ++r[0])
    for (r[1] = r[0]; r[1] < 13; ++r[1])
      for (r[2] = r[1]; r[2] < 13; ++r[2])
        for (r[3] = r[2]; r[3] < 13; ++r[3])
          for (r[4] = r[3]; r[4] < 13; ++r[4]) {
            if (r[0] == r[4]) continue;  // five of a rank
            numbers.emplace(FiveCardStrength(r, false), 0);
            const bool distinct = r[0] < r[1] && r[1] < r[2] && r[2] < r[3] && r[3] < r[4];
            if (distinct) numbers.emplace(FiveCardStrength(r, true), 0);
          }
  uint16_t next = 1;
  for (auto& [strength, number] : numbers) number = next++;
  return numbers;
}

// The best value among every five of the given ranks.
uint16_t BestOfRanks(const std::vector<int>& ranks, bool flush, const std::map<uint32_t, uint16_t>& numbers) {
  const int n = static_cast<int>(ranks.size());
  uint16_t best = 0;
  for (int skip = 0; skip < (1 << n); ++skip) {
    if (__builtin_popcount(static_cast<unsigned>(skip)) != n - 5) continue;
    std::array<int, 5> five{};
    int k = 0;
    for (int i = 0; i < n; ++i)
      if (!(skip & (1 << i))) five[static_cast<size_t>(k++)] = ranks[static_cast<size_t>(i)];
    best = std::max(best, numbers.at(FiveCardStrength(five, flush)));
  }
  return best;
}

}  // namespace

const HandEvaluator& HandEvaluator::Instance() {
  static const HandEvaluator evaluator;
  return evaluator;
}

HandEvaluator::HandEvaluator() {
  const std::map<uint32_t, uint16_t> numbers = NumberStrengths();
  assert(numbers.size() == kValueCount);

  // Flushes: every mask of five to seven ranks of one suit.
  for (unsigned mask = 0; mask < 8192; ++mask) {
    const int bits = __builtin_popcount(mask);
    if (bits < 5 || bits > 7) continue;
    std::vector<int> ranks;
    for (int r = 0; r < 13; ++r)
      if (mask & (1u << r)) ranks.push_back(r);
    flushValues_[mask] = BestOfRanks(ranks, true, numbers);
  }

  // Every multiset of seven ranks with at most four of each, by its key sum.
  std::vector<std::pair<uint32_t, uint16_t>> entries;
  std::array<int, 13> count{};
  std::vector<int> ranks;
  auto walk = [&](auto&& self, int rank, int left) -> void {
    if (rank == 13) {
      if (left != 0) return;
      uint32_t sum = 0;
      ranks.clear();
      for (int r = 0; r < 13; ++r) {
        sum += static_cast<uint32_t>(count[static_cast<size_t>(r)]) * kRankKeys[static_cast<size_t>(r)];
        for (int i = 0; i < count[static_cast<size_t>(r)]; ++i) ranks.push_back(r);
      }
      entries.emplace_back(sum, BestOfRanks(ranks, false, numbers));
      return;
    }
    for (int c = 0; c <= std::min(4, left); ++c) {
      count[static_cast<size_t>(rank)] = c;
      self(self, rank + 1, left - c);
    }
    count[static_cast<size_t>(rank)] = 0;
  };
  walk(walk, 0, 7);

  // Row displacement: the sums fall into rows of 2^kColumnBits columns; each row is shifted to
  // the first offset where its used columns meet no used slot of the rows placed before it,
  // fullest rows first, so the sparse table folds into one dense array.
  const uint32_t maxSum = 4 * kRankKeys[12] + 3 * kRankKeys[11];
  const uint32_t rowCount = (maxSum >> kColumnBits) + 1;
  std::vector<std::vector<std::pair<uint32_t, uint16_t>>> rows(rowCount);
  for (const auto& [sum, value] : entries) rows[sum >> kColumnBits].emplace_back(sum & kColumnMask, value);
  std::vector<uint32_t> order(rowCount);
  for (uint32_t i = 0; i < rowCount; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return rows[a].size() > rows[b].size(); });
  rowOffsets_.assign(rowCount, 0);
  std::vector<bool> used;
  for (uint32_t row : order) {
    if (rows[row].empty()) continue;
    uint32_t offset = 0;
    for (;; ++offset) {
      bool fits = true;
      for (const auto& entry : rows[row]) {
        const uint32_t slot = offset + entry.first;
        if (slot < used.size() && used[slot]) {
          fits = false;
          break;
        }
      }
      if (fits) break;
    }
    rowOffsets_[row] = offset;
    for (const auto& [column, value] : rows[row]) {
      const uint32_t slot = offset + column;
      if (slot >= used.size()) {
        used.resize(slot + 1, false);
        rankValues_.resize(slot + 1, 0);
      }
      used[slot] = true;
      rankValues_[slot] = value;
    }
  }
  // A row's unused columns may reach past the last used slot; pad so every lookup stays inside.
  rankValues_.resize(rankValues_.size() + kColumnMask + 1, 0);
}

uint16_t HandEvaluator::Evaluate(std::span<const int, 7> cards) const {
  Hand hand = Empty();
  for (int card : cards) {
    assert(card >= 0 && card < 52);
    hand = Add(hand, card);
  }
  return Value(hand);
}

HandEvaluator::Category HandEvaluator::CategoryOf(uint16_t value) {
  // The first value of each category, counted from the five-card ranking: 1,277 high cards,
  // 2,860 pairs, 858 two pairs, 858 trips, 10 straights, 1,277 flushes, 156 full houses, 156
  // quads, 10 straight flushes.
  static constexpr std::array<uint16_t, kCategoryCount> firsts = {1,    1278, 4138, 4996, 5854,
                                                                  5864, 7141, 7297, 7453};
  int category = kCategoryCount - 1;
  while (category > 0 && value < firsts[static_cast<size_t>(category)]) --category;
  return static_cast<Category>(category);
}

size_t HandEvaluator::TableBytes() const {
  return rankValues_.size() * sizeof(uint16_t) + rowOffsets_.size() * sizeof(uint32_t) + sizeof(flushValues_);
}
