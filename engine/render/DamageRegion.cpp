/*
 * Add clips a box to the screen last given to Reset, folds into it the stored boxes that are cheap
 * to join, stores the result, and joins one more pair if the list is then too long. Reset comes
 * first because it sets the clipping bounds; no stored box is ever empty.
 */
#include "engine/render/DamageRegion.h"

#include <algorithm>
#include <limits>

namespace engine {

PixelBox DamageRegion::Union(const PixelBox& a, const PixelBox& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

void DamageRegion::Reset(const PixelBox& screen) {
  screen_ = screen;
  boxes_.clear();
}

void DamageRegion::Add(PixelBox box) {
  box = {std::max(box.x0, screen_.x0), std::max(box.y0, screen_.y0), std::min(box.x1, screen_.x1),
         std::min(box.y1, screen_.y1)};
  if (box.empty()) return;
  // Merging can make the box reach others, so the search starts over after each merge.
  for (size_t i = 0; i < boxes_.size();) {
    PixelBox joined = Union(boxes_[i], box);
    // Two 100 by 100 boxes with a gap of 10 between them join, as 21000 is within 20000 + 2048;
    // with a gap of 30 the union is 23000 and they stay apart.
    if (joined.area() <= boxes_[i].area() + box.area() + kMergeSlack) {
      box = joined;
      boxes_.erase(boxes_.begin() + ptrdiff_t(i));
      i = 0;
    } else {
      ++i;
    }
  }
  boxes_.push_back(box);
  if (boxes_.size() <= kMaxBoxes) return;
  size_t bestA = 0, bestB = 1;
  int64_t bestGrowth = std::numeric_limits<int64_t>::max();
  for (size_t a = 0; a < boxes_.size(); ++a)
    for (size_t b = a + 1; b < boxes_.size(); ++b) {
      int64_t growth = Union(boxes_[a], boxes_[b]).area() - boxes_[a].area() - boxes_[b].area();
      if (growth < bestGrowth) bestGrowth = growth, bestA = a, bestB = b;
    }
  PixelBox joined = Union(boxes_[bestA], boxes_[bestB]);
  // bestB is the larger index, so erasing it first keeps bestA valid.
  boxes_.erase(boxes_.begin() + ptrdiff_t(bestB));
  boxes_.erase(boxes_.begin() + ptrdiff_t(bestA));
  // Re-adding lets the merged box swallow any other it now overlaps.
  Add(joined);
}

int64_t DamageRegion::area() const {
  int64_t total = 0;
  for (const PixelBox& box : boxes_) total += box.area();
  return total;
}

}  // namespace engine
