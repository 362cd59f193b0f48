#pragma once

#include "engine/input/PointerEventData.h"

namespace engine {

// Implemented by components that want a pointer leaving its node and its descendants (also while pressed).
class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEventData& eventData) = 0;
};

}  // namespace engine
