#pragma once

#include "engine/input/PointerEventData.h"

namespace engine {

// Implemented by components that want the release of a pointer whose press this node took, wherever the
// pointer is lifted.
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

}  // namespace engine
