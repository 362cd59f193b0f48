#pragma once

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"

namespace engine {

// What a pointer handler receives with an event.
struct PointerEventData {
  int pointerId = 0;
  Vec2 position;       // screen pixels, origin top-left, y down
  Vec3 worldPosition;  // where the ray met the hit collider, or the mapped point when nothing was hit
  Ref<Node> pointerCurrentRaycast;  // the node whose collider the pointer is over now
  Ref<Node> pointerPress;           // the node that took the press of this pointer
  Ref<Node> pointerEnter;           // the node the pointer is hovering
  // Whether the pointer's button is held (a finger or pen touches) for this event. An enter or
  // exit without it is a mouse hovering; the way to a release is still part of the press.
  bool pointerDown = false;
};

}  // namespace engine
