#pragma once

#include "engine/input/PointerEventData.h"

namespace engine {

// Implemented by components that want a pointer coming over its node or a descendant (also while pressed).
class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData& eventData) = 0;
};

}  // namespace engine
