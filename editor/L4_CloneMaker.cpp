/*
 * Clones a template under a parent, then copies its placement over.
 */
#include "editor/L4_CloneMaker.h"

engine::Node* L4_CloneMaker::Make(const engine::Node& baseGO, engine::Node& parentTF) {
  engine::Node* copy = engine::Instantiate(baseGO, &parentTF, false);
  engine::Transform& to = copy->transform();
  const engine::Transform& from = baseGO.transform();
  to.SetLocalScale(from.localScale());
  to.SetLocalPosition(from.localPosition());
  // World rotation, so the copy must already have its parent here.
  to.SetRotation(from.rotation());
  return copy;
}
