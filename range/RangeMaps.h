#pragma once

// The five map types in which a range is held, painted, saved and restored. All enumerate in
// insertion order, and that order reaches the stored text.

#include <boost/container/small_vector.hpp>
#include <cstdint>
#include <string>
#include <utility>

#include "range/OrderedMap.h"

// Action name ("Raise", "Call", "Fold") to frequency. Every mix the editor makes holds those three
// names, each short enough for the string to keep in place, so a mix keeps three entries inside
// itself: copying a whole range then allocates once per hand instead of once per combo as well.
// A loaded text may name more actions; those spill to the heap.
using ActionMix =
    OrderedMap<std::string, float, boost::container::small_vector<std::pair<std::string, float>, 3>>;

// Combo index (0 up to the hand's combo count - 1) to that combo's mix.
using ComboParams = OrderedMap<int32_t, ActionMix>;

// Hand name to the hand's combos; 169 hands in chart order when the editor builds it.
using RangeParams = OrderedMap<std::string, ComboParams>;

// Hand name to its out-of-range flag.
using OutOfRangeMap = OrderedMap<std::string, bool>;

// Suit letter ("s", "h", "d", "c") to whether strokes paint combos holding that suit.
using SuitFilter = OrderedMap<std::string, bool>;
