#pragma once

#include "engine/core/Component.h"
#include "engine/input/PointerEnterHandler.h"
#include "l4/interaction/L4_ClickEventBase.h"

// Receives the pointer enter events of its node and runs them through the guarded dispatch;
// a hover with no pointer button held arms no lock (L4_ClickEventBase::HoverAction).
class L4_OnPointerEnter : public engine::ComponentT<L4_OnPointerEnter, L4_ClickEventBase>,
                          public engine::PointerEnterHandler {
 public:
  void OnPointerEnter(const engine::PointerEventData& eventData) override {
    if (eventData.pointerDown)
      MainAction(eventData);
    else
      HoverAction(eventData);
  }
  const char* TypeName() const override { return "L4_OnPointerEnter"; }
};
