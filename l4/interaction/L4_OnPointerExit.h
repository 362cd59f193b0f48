#pragma once

#include "engine/core/Component.h"
#include "engine/input/PointerExitHandler.h"
#include "l4/interaction/L4_ClickEventBase.h"

// Receives the pointer exit events of its node and runs them through the guarded dispatch;
// a hover with no pointer button held arms no lock (L4_ClickEventBase::HoverAction).
class L4_OnPointerExit : public engine::ComponentT<L4_OnPointerExit, L4_ClickEventBase>,
                         public engine::PointerExitHandler {
 public:
  void OnPointerExit(const engine::PointerEventData& eventData) override {
    if (eventData.pointerDown)
      MainAction(eventData);
    else
      HoverAction(eventData);
  }
  const char* TypeName() const override { return "L4_OnPointerExit"; }
};
