#pragma once

#include "engine/core/Math.h"

namespace engine {

// One raw pointer event as a backend delivers it: the mouse is pointer 0, each touch finger
// has its own id (1 and up). Positions are screen pixels, origin at the top-left, y down.
struct PointerEvent {
  enum Kind { Down, Move, Up, Cancel };

  int pointerId = 0;
  Kind kind = Move;
  Vec2 screen;
};

}  // namespace engine
