/*
 * Adds up the cells' mixes once and writes each action's line from the same totals, so the lines
 * on screen agree with each other.
 */
#include "editor/LiveNumbers.h"

#include "editor/CellController.h"
#include "editor/TitlePaths.h"
#include "engine/core/Node.h"
#include "engine/render/TextMesh.h"
#include "range/HandChart.h"

RangeStats::Totals LiveNumbers::Count(const std::vector<engine::Ref<CellController>>& cells) {
  RangeStats::Totals totals;
  for (const engine::Ref<CellController>& ref : cells) {
    const CellController* cell = ref.get();
    // A reference that gives no cell is skipped and adds nothing to the totals.
    if (cell) RangeStats::AddHand(cell->parameter, !cell->isOutOfRange, totals);
  }
  return totals;
}

void LiveNumbers::Show(engine::Node& screenRoot, const std::vector<engine::Ref<CellController>>& cells,
                       bool japanese) {
  const RangeStats::Totals totals = Count(cells);
  for (std::string_view action : HandChart::kActionNames) {
    engine::Node* node = screenRoot.Find(TitlePaths::StatsText(action));
    auto* text = node ? node->GetComponent<engine::TextMesh>() : nullptr;
    // A missing node or TextMesh costs only that action's line.
    if (text) text->SetText(RangeStats::Line(action, totals, japanese));
  }
}
