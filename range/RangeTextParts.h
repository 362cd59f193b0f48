#pragma once

// Internal to range/: what the reader (RangeTextReader.cpp), the writer (RangeTextWriter.cpp) and
// the rest of RangeText (RangeText.cpp) share: the combos of each cell and a few text helpers.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "range/HandChart.h"
#include "range/RangeText.h"

namespace rangetext {

inline constexpr int kRows = HandChart::kRows;

// The first combo of every cell in a ComboWeights, and one past the last at index 169.
inline const std::array<int, HandChart::kHandCount + 1>& FirstCombos() {
  static const auto table = [] {
    std::array<int, HandChart::kHandCount + 1> first{};
    int next = 0;
    for (int cell = 0; cell < HandChart::kHandCount; ++cell) {
      first[static_cast<size_t>(cell)] = next;
      next += HandChart::ComboCount(HandChart::HandType(HandChart::HandAt(cell / kRows, cell % kRows)));
    }
    first[HandChart::kHandCount] = next;
    return first;
  }();
  return table;
}

inline int ComboCountOf(int cell) {
  const auto& first = FirstCombos();
  return first[static_cast<size_t>(cell) + 1] - first[static_cast<size_t>(cell)];
}

inline std::string_view HandTypeOf(int cell) {
  return HandChart::HandType(HandChart::HandAt(cell / kRows, cell % kRows));
}

inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool IsSeparator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

inline std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// Hand kinds of an item: a pair, suited, offsuit, or both of the last two (an item without s/o).
enum class Kind { kPair, kSuited, kOffsuit, kBoth };

// The cell of the hand with rank indices `high` < `low` (or equal for a pair).
inline int CellOfRanks(int high, int low, Kind kind) {
  if (kind == Kind::kPair) return high * kRows + high;
  if (kind == Kind::kSuited) return high * kRows + low;
  return low * kRows + high;
}

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A text saved by an editor that marks UTF-8 files begins with the byte order mark; it is not
// part of the range.
inline std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  return text;
}

// Every combo's weight as the text says it, exactly (WeightDecimal's exact units).
using ExactWeights = std::array<int64_t, RangeText::kComboCount>;

}  // namespace rangetext
