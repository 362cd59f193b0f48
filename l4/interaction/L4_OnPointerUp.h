#pragma once

#include "engine/core/Component.h"
#include "engine/input/PointerUpHandler.h"
#include "l4/interaction/L4_ClickEventBase.h"

// Receives the pointer up (release) events of its node and runs them through the guarded dispatch.
class L4_OnPointerUp : public engine::ComponentT<L4_OnPointerUp, L4_ClickEventBase>,
                       public engine::PointerUpHandler {
 public:
  void OnPointerUp(const engine::PointerEventData& eventData) override { MainAction(eventData); }
  const char* TypeName() const override { return "L4_OnPointerUp"; }
};
