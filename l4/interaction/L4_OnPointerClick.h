#pragma once

#include "engine/core/Component.h"
#include "engine/input/PointerClickHandler.h"
#include "l4/interaction/L4_ClickEventBase.h"

// Receives the click events of its node and runs them through the guarded dispatch.
class L4_OnPointerClick : public engine::ComponentT<L4_OnPointerClick, L4_ClickEventBase>,
                          public engine::PointerClickHandler {
 public:
  void OnPointerClick(const engine::PointerEventData& eventData) override { MainAction(eventData); }
  const char* TypeName() const override { return "L4_OnPointerClick"; }
};
