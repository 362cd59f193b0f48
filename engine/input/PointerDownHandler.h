#pragma once

#include "engine/input/PointerEventData.h"

namespace engine {

// Implemented by components that want a press of a pointer on its node (or on a descendant without a press
// handler).
class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

}  // namespace engine
