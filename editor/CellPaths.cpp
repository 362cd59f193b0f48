/*
 * Builds the cell's path table, fixed entries first, then two per action.
 */
#include "editor/CellPaths.h"

#include "range/HandChart.h"

NodePathTable CellPaths::All() {
  NodePathTable table = {
      {kHandName, NodePath::Kind::Text}, {kCombo}, {kComboBase}, {kComboParent}, {kClickTarget}};
  for (std::string_view action : HandChart::kActionNames) {
    // Bar paths start at the strip, so "Raise" becomes "Combo/Base/Raise" here.
    table.push_back({std::string(kComboBase) + "/" + Bar(action)});
    table.push_back({std::string(kComboBase) + "/" + BarImage(action)});
  }
  return table;
}
