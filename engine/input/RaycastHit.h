#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Node;

// One collider met by a pointer ray. The pointers are valid until the scene changes (use them
// at once, or keep a Ref).
struct RaycastHit {
  Collider* collider = nullptr;
  Node* node = nullptr;
  Vec3 point;                // where the ray enters the collider
  float z = 0;               // world z of that point: smaller is nearer the camera
  uint64_t enableOrder = 0;  // when the collider was last enabled; breaks ties of equal z
};

}  // namespace engine
