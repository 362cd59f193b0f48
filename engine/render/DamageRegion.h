#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// The part of the screen a frame has to redraw, kept as a few rectangles. A rectangle that
// overlaps or nearly touches one already there is merged with it, and when there would be more
// than kMaxBoxes, the two whose union adds the least area are merged, so the region always
// covers everything added to it, with a little to spare, in few rectangles. Each rectangle
// costs the redraw a pass over the draw list, which is why they are kept few.
class DamageRegion {
 public:
  static constexpr size_t kMaxBoxes = 8;
  // Boxes closer than this many pixels of waste are merged: redrawing a few pixels twice is
  // cheaper than another pass.
  static constexpr int64_t kMergeSlack = 2048;

  // Empties the region and sets the screen that later boxes are clipped to.
  void Reset(const PixelBox& screen);
  // Adds a box, clipped to the screen; an empty one changes nothing.
  void Add(PixelBox box);

  const std::vector<PixelBox>& boxes() const { return boxes_; }
  bool empty() const { return boxes_.empty(); }
  // Pixels covered, counting overlaps of the boxes once per box.
  int64_t area() const;

  static PixelBox Union(const PixelBox& a, const PixelBox& b);

 private:
  PixelBox screen_;
  std::vector<PixelBox> boxes_;
};

}  // namespace engine
