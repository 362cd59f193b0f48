/*
 * Snap compares the grid's children and screen mapping with those of the last snap and returns
 * early when nothing moved. Otherwise it records the children if they changed, rounds pitch, line
 * width and first edge to whole pixels on each axis, and converts every cell's pixel rectangle
 * back to a local position and scale. Results are computed from the recorded places, not the
 * current ones, so rounding does not build up.
 */
#include "engine/render/PixelGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

// The grid along one axis in whole pixels: pitch, cell size and the first cell's leading edge.
struct Axis {
  float pitch, size, lead;
};

Axis SnapAxis(float pitchUnits, float sizeUnits, float pixelsPerUnit, float firstLeadPixel) {
  // A pitch of at least 2 leaves one pixel each for cell and line, and keeps the clamp below from
  // getting an upper bound under its lower one.
  const float pitch = std::max(2.0f, std::round(pitchUnits * pixelsPerUnit));
  const float line = std::clamp(std::round((pitchUnits - sizeUnits) * pixelsPerUnit), 1.0f, pitch - 1);
  return {pitch, pitch - line, std::round(firstLeadPixel)};
}

}  // namespace

PixelGrid::PixelGrid(const PixelGrid& other)
    : ComponentT<PixelGrid>(other), pitch_(other.pitch_), cellSize_(other.cellSize_) {}

void PixelGrid::SetLayout(Vec2 pitch, Vec2 cellSize) {
  pitch_ = pitch;
  cellSize_ = cellSize;
  // Snap only stores scales above zero, so zero matches no usable scale and the next Snap lays the
  // cells out again.
  lastScaleX_ = lastScaleY_ = 0;
}

void PixelGrid::OnEnable() {
  hook_ = Engine::Current().AddHook(Engine::Phase::Late, [this] { Snap(); });
}

void PixelGrid::OnDisable() {
  Engine::Current().RemoveHook(hook_);
  hook_ = 0;
}

void PixelGrid::RecordCells() {
  cells_.clear();
  const Node& grid = node();
  if (grid.childCount() == 0) return;
  const Vec3 first = grid.child(0)->transform().localPosition();
  for (size_t i = 0; i < grid.childCount(); ++i) {
    Node* child = grid.child(i);
    const Transform& t = child->transform();
    Cell cell{Ref<Node>(child), t.localPosition(), t.localScale()};
    // Rounding forgives small offsets: with a pitch of 10, a child 20.3 to the right of the first
    // is in column 2.
    cell.column = int(std::lround((cell.position.x - first.x) / pitch_.x));
    cell.row = int(std::lround((first.y - cell.position.y) / pitch_.y));
    cells_.push_back(cell);
  }
}

void PixelGrid::Snap() {
  const Camera* camera = Camera::Main();
  // Written as negations so that NaN is refused too. The default layout, with pitch equal to cell
  // size, also stops here until SetLayout is called.
  if (!camera || !(pitch_.x > cellSize_.x) || !(pitch_.y > cellSize_.y) || !(cellSize_.x > 0) ||
      !(cellSize_.y > 0))
    return;
  bool childrenChanged = cells_.size() != node().childCount();
  // Runs only when the counts match, so child(i) stays in range; it catches children that were
  // replaced or reordered.
  for (size_t i = 0; !childrenChanged && i < cells_.size(); ++i)
    childrenChanged = cells_[i].node.get() != node().child(i);
  const Mat4& world = node().transform().world();
  // Rotated grids are left as they are: their edges cannot all lie on pixels anyway.
  if (!node().transform().worldAxisAligned()) return;
  const float scaleX = world.AxisScale(0) * camera->pixelsPerUnit();
  const float scaleY = world.AxisScale(1) * camera->pixelsPerUnit();
  const Vec2 origin = camera->WorldToScreen(world.Translation());
  if (!childrenChanged && scaleX == lastScaleX_ && scaleY == lastScaleY_ && origin == lastOrigin_) return;
  // Returning before anything is recorded or remembered means a later call with a usable scale
  // still sees the change.
  if (!(scaleX > 0) || !(scaleY > 0)) return;
  if (childrenChanged) RecordCells();
  lastScaleX_ = scaleX, lastScaleY_ = scaleY, lastOrigin_ = origin;
  if (cells_.empty()) return;

  // Leading edges of the first cell: its left edge, and its top edge (screen y grows down
  // while local y grows up).
  const Vec3& first = cells_[0].position;
  const Axis x = SnapAxis(pitch_.x, cellSize_.x, scaleX, origin.x + (first.x - cellSize_.x / 2) * scaleX);
  const Axis y = SnapAxis(pitch_.y, cellSize_.y, scaleY, origin.y - (first.y + cellSize_.y / 2) * scaleY);
  for (const Cell& cell : cells_) {
    Node* child = cell.node.get();
    if (!child) continue;
    const float centreX = x.lead + x.pitch * float(cell.column) + x.size / 2;
    const float centreY = y.lead + y.pitch * float(cell.row) + y.size / 2;
    Transform& t = child->transform();
    t.SetLocalPosition({(centreX - origin.x) / scaleX, (origin.y - centreY) / scaleY, cell.position.z});
    // The factor is the snapped size in local units over the design size: 12 pixels at 1.3 per
    // unit is 9.23, against 9 a factor of about 1.026.
    t.SetLocalScale({cell.scale.x * (x.size / scaleX) / cellSize_.x,
                     cell.scale.y * (y.size / scaleY) / cellSize_.y, cell.scale.z});
  }
}

}  // namespace engine
