#pragma once

#include <cstdint>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "range/OrderedMap.h"

// The grid builder: makes `listCount` copies of a template under a parent and lays them out in
// rows of `columnCount`, starting at the template's own position (the top-left corner) and going
// right by `width` and down by `height` in the parent's local units. The caller fills in the
// fields and calls Make.
class ListMaker {
 public:
  using Result = OrderedMap<int32_t, engine::Ref<engine::Node>>;

  int32_t listCount = 0;
  engine::Node* baseGO = nullptr;
  engine::Node* parentTF = nullptr;
  int32_t columnCount = 1;
  float width = 0;
  float height = 0;

  // Hides the template (so it is never drawn and every copy starts inactive), then makes the
  // copies, activates each, and returns them by number in creation order. A column count of 1 or
  // less gives one column.
  Result Make();
};
