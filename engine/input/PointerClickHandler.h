#pragma once

#include "engine/input/PointerEventData.h"

namespace engine {

// Implemented by components that want a release over the same click handler that the press found.
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

}  // namespace engine
