#include "engine/input/Collider.h"

#include <algorithm>
#include <atomic>
#include <cassert>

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
