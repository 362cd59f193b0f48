/*
 * Relays pointer enter and exit to HandReadout, with the CellController found on the parent node.
 */
#include "editor/HandHover.h"

#include "editor/CellController.h"
#include "editor/HandReadout.h"
#include "engine/core/Node.h"

CellController* HandHover::Cell() const {
  engine::Node* cell = node().parent();
  return cell ? cell->GetComponent<CellController>() : nullptr;
}

void HandHover::OnPointerEnter(const engine::PointerEventData&) {
  if (CellController* cell = Cell()) HandReadout::Show(*cell);
}

void HandHover::OnPointerExit(const engine::PointerEventData& eventData) {
  // The id decides: pointer 0, the mouse, hides the card, a finger leaves it showing.
  if (CellController* cell = Cell()) HandReadout::PointerLeft(*cell, eventData.pointerId);
}
