#pragma once

#include "engine/core/Component.h"
#include "engine/input/PointerDownHandler.h"
#include "l4/interaction/L4_ClickEventBase.h"

// Receives the pointer down (press) events of its node and runs them through the guarded dispatch.
class L4_OnPointerPress : public engine::ComponentT<L4_OnPointerPress, L4_ClickEventBase>,
                          public engine::PointerDownHandler {
 public:
  void OnPointerDown(const engine::PointerEventData& eventData) override { MainAction(eventData); }
  const char* TypeName() const override { return "L4_OnPointerPress"; }
};
