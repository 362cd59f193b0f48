#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

// Keeps a grid of equal cells, the children of its node, on whole screen pixels. In design
// units the cells are `cellSize` large, `pitch` apart, with the lines between them (pitch −
// cellSize) showing whatever lies behind; at a scale that is not a whole number, rounding each
// edge on its own would draw some of those lines two pixels wide and drop others. So whenever
// the grid's place on screen changes (a new screen size, a new scale of the interface), every
// cell is moved and scaled so that its edges fall on whole pixels, all cells get the same
// width and height in pixels, and every line is the same whole number of pixels, never less
// than one.
//
// A child's row and column come from where it stood when the grid first saw it, relative to
// the first child (rows go down, columns to the right), and each snap starts again from those
// first places, so snapping at one scale and then at another gives what snapping once at the
// second would.
class PixelGrid final : public ComponentT<PixelGrid> {
 public:
  PixelGrid() = default;
  // A copy lays out its own children and keeps no hook of the original.
  PixelGrid(const PixelGrid& other);

  void SetLayout(Vec2 pitch, Vec2 cellSize);
  // Snaps now if the grid's place on screen changed since the last snap; the engine's Late
  // phase calls it every frame while the node is active.
  void Snap();

  const char* TypeName() const override { return "PixelGrid"; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Cell {
    Ref<Node> node;
    Vec3 position;
    Vec3 scale;
    int row = 0, column = 0;
  };
  void RecordCells();

  Vec2 pitch_{1, 1};
  Vec2 cellSize_{1, 1};
  int hook_ = 0;
  std::vector<Cell> cells_;
  // The screen mapping of the last snap: pixels per unit along x and y and the origin's pixel.
  float lastScaleX_ = 0, lastScaleY_ = 0;
  Vec2 lastOrigin_{};
};

}  // namespace engine
