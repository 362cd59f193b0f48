/*
 * Builds the table from the same constants and helpers that the popup looks up, so a changed path
 * reaches both at once.
 */
#include "popups/RangeCopyPaths.h"

NodePathTable RangeCopyPaths::All() {
  using Kind = NodePath::Kind;
  NodePathTable table = {{kTitle, Kind::Text}};
  for (int32_t slot = 1; slot <= 4; ++slot) {
    table.push_back({SlotFace(slot), Kind::Sprite});
    table.push_back({SlotTarget(slot)});
    table.push_back({SlotText(slot), Kind::Text});
  }
  table.push_back({kCloseTarget});
  table.push_back({kCloseText, Kind::Text});
  return table;
}
