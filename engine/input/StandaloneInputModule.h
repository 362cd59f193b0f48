#pragma once

#include "engine/core/Component.h"

namespace engine {

// The standard pointer and touch input module that sits beside the EventSystem. The work it
// names (turning the backends' mouse and touch events into pointer events) is done by the
// EventSystem and PointerInput themselves; this component only marks the set-up, so that scenes
// and start-up code can name it as the platform expects.
class StandaloneInputModule : public ComponentT<StandaloneInputModule> {
 public:
  const char* TypeName() const override { return "StandaloneInputModule"; }
};

}  // namespace engine
