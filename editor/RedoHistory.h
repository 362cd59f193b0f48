#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <utility>

#include "range/RangeMaps.h"

// The states that undo stepped back from, newest last, so that redo can step forward again.
// Every undo that restores a snapshot pushes the state it replaced; a redo pops it. Any new
// change to the slot (a stroke, a reset, a load, a paste, a copy into the slot) makes these
// states unreachable and empties the list, and so does a tab switch, which starts a new undo
// history as well. Class-wide, as the undo history is: it belongs to the running engine.
class RedoHistory {
 public:
  struct Entry {
    RangeParams range;
    OutOfRangeMap flags;
  };

  // As many as the undo history keeps.
  static constexpr size_t kLimit = 100;

  static void Push(RangeParams range, OutOfRangeMap flags);
  // The newest entry, taken off the list; nothing when the list is empty.
  static std::optional<Entry> Pop();
  static void Clear();
  static size_t size();
  static bool empty() { return size() == 0; }

 private:
  static std::deque<Entry>& entries();
};
