#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "range/RangeStats.h"

class CellController;
namespace engine {
class Node;
}

// The live numbers of the slot on screen: the RangeStats of the cells of the chart, written
// into the screen's three live-number texts (one line per action, RangeStats::Line).
class LiveNumbers {
 public:
  LiveNumbers() = delete;

  static RangeStats::Totals Count(const std::vector<engine::Ref<CellController>>& cells);

  // Counts the cells of the chart on screen and writes the three lines into the screen's
  // live-number texts.
  static void Show(engine::Node& screenRoot, const std::vector<engine::Ref<CellController>>& cells,
                   bool japanese);
};
