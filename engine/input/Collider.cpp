#include "engine/input/Collider.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Changes of collider geometry or of the enabled list, in every engine. With the transform
// change count it tells whether the ray cast's boxes still hold.
std::atomic<uint64_t> geometryChanges{0};

struct ShapeEntry {
  Collider* collider;
  Collider::WorldBox box;
  bool isBox;  // else ask the collider on every cast
};

struct ColliderSet {
  std::vector<Collider*> enabled;
  uint64_t nextOrder = 1;
  // The world shapes of the enabled colliders that can meet a ray, as of the two counts below.
  // A cast on an unchanged scene reads only this array, and the nodes of the boxes it hits.
  std::vector<ShapeEntry> shapes;
  bool shapesBuilt = false;
  uint64_t shapesTransformCount = 0;
  uint64_t shapesGeometryCount = 0;
};

void RefreshShapes(ColliderSet& set) {
  const uint64_t transforms = Transform::changeCount();
  const uint64_t geometry = geometryChanges.load(std::memory_order_relaxed);
  if (set.shapesBuilt && set.shapesTransformCount == transforms && set.shapesGeometryCount == geometry)
    return;
  set.shapes.clear();
  set.shapes.reserve(set.enabled.size());
  for (Collider* collider : set.enabled) {
    ShapeEntry entry{collider, {}, false};
    switch (collider->WorldShape(entry.box)) {
      case Collider::Shape::kNothing: continue;
      case Collider::Shape::kBox: entry.isBox = true; break;
      case Collider::Shape::kOther: break;
    }
    set.shapes.push_back(entry);
  }
  // Building the shapes may itself settle lazy state (default bounds); read the counts again
  // so that such a change does not leave the array looking stale for ever.
  set.shapesTransformCount = Transform::changeCount();
  set.shapesGeometryCount = geometryChanges.load(std::memory_order_relaxed);
  set.shapesBuilt = set.shapesTransformCount == transforms && set.shapesGeometryCount == geometry;
}

// Nearest first: by the z where the ray enters, then the collider enabled last first.
void OrderNearestFirst(std::vector<RaycastHit>& hits) {
  std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    if (a.z != b.z) return a.z < b.z;
    return a.enableOrder > b.enableOrder;
  });
}

}  // namespace

const std::vector<Collider*>& Collider::Enabled() { return Engine::Current().Statics<ColliderSet>().enabled; }

std::vector<RaycastHit> Collider::RaycastAll(Vec3 origin) {
  auto& set = Engine::Current().Statics<ColliderSet>();
  RefreshShapes(set);
  std::vector<RaycastHit> hits;
  for (const ShapeEntry& entry : set.shapes) {
    Collider* collider = entry.collider;
    std::optional<float> z;
    if (entry.isBox) {
      z = entry.box.RaycastZ(origin.x, origin.y, origin.z);
      if (!z) continue;
    }
    Node& node = collider->node();
    // Destroy marks a node at once but frees it at the end of the frame: it is gone for input.
    if (node.isDestroyed()) continue;
    if (!entry.isBox) z = collider->RaycastZ(origin.x, origin.y, origin.z);
    if (z) hits.push_back({collider, &node, {origin.x, origin.y, *z}, *z, collider->enableOrder()});
  }
  OrderNearestFirst(hits);
  return hits;
}

std::vector<RaycastHit> Collider::RaycastAllUncached(Vec3 origin) {
  std::vector<RaycastHit> hits;
  for (Collider* collider : Enabled()) {
    Node& node = collider->node();
    if (node.isDestroyed()) continue;
    if (auto z = collider->RaycastZ(origin.x, origin.y, origin.z))
      hits.push_back({collider, &node, {origin.x, origin.y, *z}, *z, collider->enableOrder()});
  }
  OrderNearestFirst(hits);
  return hits;
}

uint64_t Collider::geometryVersion() { return geometryChanges.load(std::memory_order_relaxed); }

namespace {

// The part [t0, t1] of the path from + t·d (t in [lo, 1]) that lies inside the box in x and y.
// False when that part is empty or has no length.
bool ClipToBox(const Collider::WorldBox& box, Vec3 from, Vec3 d, float lo, float& t0, float& t1) {
  t0 = lo;
  t1 = 1;
  const float o[2] = {from.x, from.y};
  const float dv[2] = {d.x, d.y};
  const float mins[2] = {box.xMin, box.yMin};
  const float maxs[2] = {box.xMax, box.yMax};
  for (int axis = 0; axis < 2; ++axis) {
    if (dv[axis] == 0) {
      // Running along the axis: inside for the whole path or not at all. On an edge counts as
      // inside, as for the point cast, so a path along a shared edge still meets a box.
      if (o[axis] < mins[axis] || o[axis] > maxs[axis]) return false;
      continue;
    }
    float a = (mins[axis] - o[axis]) / dv[axis];
    float b = (maxs[axis] - o[axis]) / dv[axis];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (!(t0 < t1)) return false;
  }
  return true;
}

struct SweepCandidate {
  const ShapeEntry* entry;
  float t0, t1;  // boxes: where the path is inside; other shapes: the whole path, asked per point
  float z;       // boxes: where the ray enters (the same at every point of the path)
};

}  // namespace

std::vector<Collider::SweepSpan> Collider::SweepNearest(Vec3 from, Vec3 to, float tFrom) {
  auto& set = Engine::Current().Statics<ColliderSet>();
  RefreshShapes(set);
  const Vec3 d = to - from;
  tFrom = std::clamp(tFrom, 0.0f, 1.0f);

  // The colliders the path meets at all, and the parameters where the nearest one can change:
  // where the path goes into or out of a box. Between two such breaks the set of boxes over the
  // path stays the same, so one point in the middle of each stretch decides it.
  std::vector<SweepCandidate> candidates;
  std::vector<float> breaks{tFrom, 1.0f};
  bool anyOther = false;
  for (const ShapeEntry& entry : set.shapes) {
    if (entry.collider->node().isDestroyed()) continue;
    if (!entry.isBox) {
      candidates.push_back({&entry, tFrom, 1, 0});
      anyOther = true;
      continue;
    }
    auto z = entry.box.RaycastZ(entry.box.xMin, entry.box.yMin, from.z);
    if (!z) continue;  // wholly behind the ray's start
    float t0, t1;
    if (!ClipToBox(entry.box, from, d, tFrom, t0, t1)) continue;
    candidates.push_back({&entry, t0, t1, *z});
    breaks.push_back(t0);
    breaks.push_back(t1);
  }
  // Shapes only the collider can answer for (rotated boxes) have no breaks to compute here:
  // sample the path densely enough for them, about every world unit (a fraction of a pixel at
  // any scale the app runs at), up to a bound for very long paths.
  if (anyOther) {
    const float length = std::sqrt(d.x * d.x + d.y * d.y) * (1 - tFrom);
    const int steps = static_cast<int>(std::min(4096.0f, std::ceil(length)));
    for (int i = 1; i < steps; ++i) breaks.push_back(tFrom + (1 - tFrom) * float(i) / float(steps));
  }
  std::sort(breaks.begin(), breaks.end());
  breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());

  std::vector<SweepSpan> spans;
  const auto nearestAt = [&](float t) -> SweepSpan {
    const Vec3 p = from + d * t;
    const SweepCandidate* best = nullptr;
    float bestZ = 0;
    uint64_t bestOrder = 0;
    for (const SweepCandidate& c : candidates) {
      float z;
      if (c.entry->isBox) {
        if (t < c.t0 || t > c.t1) continue;
        z = c.z;
      } else {
        auto hit = c.entry->collider->RaycastZ(p.x, p.y, from.z);
        if (!hit) continue;
        z = *hit;
      }
      const uint64_t order = c.entry->collider->enableOrder();
      if (!best || z < bestZ || (z == bestZ && order > bestOrder)) {
        best = &c;
        bestZ = z;
        bestOrder = order;
      }
    }
    if (!best) return {t, nullptr, nullptr, {}, false};
    return {t, best->entry->collider, &best->entry->collider->node(), best->entry->box, best->entry->isBox};
  };
  for (size_t i = 0; i + 1 < breaks.size(); ++i) {
    const float a = breaks[i], b = breaks[i + 1];
    SweepSpan span = nearestAt(a + (b - a) * 0.5f);
    span.t = a;
    if (spans.empty() || spans.back().collider != span.collider) spans.push_back(span);
  }
  if (spans.empty()) spans.push_back(nearestAt(tFrom));  // a path of no length
  return spans;
}

void Collider::GeometryChanged() { geometryChanges.fetch_add(1, std::memory_order_relaxed); }

void Collider::OnEnable() {
  auto& set = Engine::Current().Statics<ColliderSet>();
  assert(index_ == SIZE_MAX);
  index_ = set.enabled.size();
  enableOrder_ = set.nextOrder++;
  set.enabled.push_back(this);
  GeometryChanged();
}

Collider::~Collider() {
  // Freed while still listed: only when the engine tears the scene down without OnDisable.
  if (index_ != SIZE_MAX && Engine::CurrentOrNull()) Unlist();
}

void Collider::OnDisable() { Unlist(); }

void Collider::Unlist() {
  auto& set = Engine::Current().Statics<ColliderSet>();
  assert(index_ < set.enabled.size() && set.enabled[index_] == this);
  // Swap-remove keeps this O(1) when a layout with many colliders goes away; ray casts order
  // their hits by z and enable order, not by position in this list.
  Collider* last = set.enabled.back();
  set.enabled[index_] = last;
  last->index_ = index_;
  set.enabled.pop_back();
  index_ = SIZE_MAX;
  GeometryChanged();
}

}  // namespace engine
