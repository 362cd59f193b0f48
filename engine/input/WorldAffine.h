#pragma once

#include "engine/core/Math.h"

namespace engine {

class Transform;

// A node's local-to-world map as a 3 × 3 linear part and a translation, built by hand rather
// than through Mat4 products: the pointer ray cast needs it for every enabled collider, and the
// common case (no rotation anywhere up the chain) stays a diagonal matrix of a few products.
struct WorldAffine {
  float l[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // l[row][column]
  float t[3] = {0, 0, 0};
  bool diagonal = true;

  // this = this · (the transform's local translation, rotation and scale): one level down.
  void Append(const Transform& local);
  Vec3 Apply(Vec3 p) const;
};

}  // namespace engine
