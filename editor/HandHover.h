#pragma once

#include "engine/core/Component.h"
#include "engine/input/PointerEnterHandler.h"
#include "engine/input/PointerExitHandler.h"

// On a cell's hit area: tells the hand readout when a pointer comes over the cell and when it
// leaves. The readout is information only, so these events come straight from the event system,
// without the click guards that pace painting, and carry the pointer's id (the mouse hovers; a
// finger only presses).
class HandHover : public engine::ComponentT<HandHover>,
                  public engine::PointerEnterHandler,
                  public engine::PointerExitHandler {
 public:
  const char* TypeName() const override { return "HandHover"; }
  void OnPointerEnter(const engine::PointerEventData& eventData) override;
  void OnPointerExit(const engine::PointerEventData& eventData) override;

 private:
  class CellController* Cell() const;
};
