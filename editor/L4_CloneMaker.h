#pragma once

#include "engine/core/Node.h"

// Copies one template node under a parent. The copy keeps the template's local position and
// local scale and takes the template's rotation in world space, so a template that is turned in
// the scene stays turned the same way whatever the parent's own rotation is.
class L4_CloneMaker {
 public:
  L4_CloneMaker() = delete;

  // A deep copy of baseGO (children and components) as the last child of parentTF. The copy is
  // active exactly when the template is active at this moment.
  static engine::Node* Make(const engine::Node& baseGO, engine::Node& parentTF);
};
