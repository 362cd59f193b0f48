/*
 * Clones a template node into a grid, one step of column or row per copy, and returns the copies
 * keyed by their creation number.
 */
#include "editor/ListMaker.h"

#include <cassert>

#include "editor/L4_CloneMaker.h"

ListMaker::Result ListMaker::Make() {
  Result result;
  assert(baseGO != nullptr && "ListMaker needs a template");
  baseGO->SetActive(false);
  if (listCount <= 0) return result;
  assert(parentTF != nullptr && "ListMaker needs a parent for the copies");
  result.reserve(static_cast<size_t>(listCount));

  int32_t column = 0;
  int32_t row = 0;
  for (int32_t k = 0; k < listCount; ++k) {
    engine::Node* copy = L4_CloneMaker::Make(*baseGO, *parentTF);
    copy->SetActive(true);
    const engine::Vec3 origin = baseGO->transform().localPosition();
    copy->transform().SetLocalPosition({origin.x + width * static_cast<float>(column),
                                        origin.y + height * static_cast<float>(row), origin.z});
    result.AppendUnique(k, engine::Ref<engine::Node>(copy));
    // With three columns, copies 0 to 2 fill row 0 and copy 3 starts row -1; the row counts
    // downward, so a positive height lowers y.
    if (column + 1 < columnCount) {
      ++column;
    } else {
      column = 0;
      --row;
    }
  }
  return result;
}
