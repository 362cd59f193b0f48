#pragma once

// The five map types in which a range is held, painted, saved and restored. All enumerate in
// insertion order, and that order reaches the stored text.

#include <cstdint>
#include <string>

#include "range/OrderedMap.h"

// Action name ("Raise", "Call", "Fold") to frequency.
using ActionMix = OrderedMap<std::string, float>;

// Combo index (0 up to the hand's combo count - 1) to that combo's mix.
using ComboParams = OrderedMap<int32_t, ActionMix>;

// Hand name to the hand's combos; 169 hands in chart order when the editor builds it.
using RangeParams = OrderedMap<std::string, ComboParams>;

// Hand name to its out-of-range flag.
using OutOfRangeMap = OrderedMap<std::string, bool>;

// Suit letter ("s", "h", "d", "c") to whether strokes paint combos holding that suit.
using SuitFilter = OrderedMap<std::string, bool>;
