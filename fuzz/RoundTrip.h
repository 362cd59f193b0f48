#pragma once

// Checks shared by the fuzz targets: what a reader accepts must survive a save and a load
// unchanged, down to the bit pattern of every frequency.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "range/RangeMaps.h"
#include "range/RangeText.h"

inline void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "round trip broken: %s\n", what);
    std::abort();
  }
}

// Equal keys in equal order, and frequencies with equal bits (so -0 and 0 differ). The readers
// never give a NaN or an infinity, since the text has no literal for them and overflow is
// refused; a non-finite value here is a fault in itself.
inline bool SameBits(const ActionMix& a, const ActionMix& b) {
  if (a.size() != b.size()) return false;
  auto other = b.begin();
  for (const auto& [name, value] : a) {
    Require(std::isfinite(value), "a reader gave a non-finite frequency");
    if (name != other->first) return false;
    if (std::bit_cast<uint32_t>(value) != std::bit_cast<uint32_t>(other->second)) return false;
    ++other;
  }
  return true;
}

inline bool SameBits(const RangeParams& a, const RangeParams& b) {
  if (a.size() != b.size()) return false;
  auto hand = b.begin();
  for (const auto& [name, combos] : a) {
    if (name != hand->first || combos.size() != hand->second.size()) return false;
    auto combo = hand->second.begin();
    for (const auto& [index, mix] : combos) {
      if (index != combo->first || !SameBits(mix, combo->second)) return false;
      ++combo;
    }
    ++hand;
  }
  return true;
}

// Every weight with equal bits, so -0 and 0 differ.
inline bool SameBits(const ComboWeights& a, const ComboWeights& b) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i])) return false;
  }
  return true;
}
