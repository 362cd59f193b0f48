#include "engine/input/Collider.h"

#include <cassert>

#include "engine/core/Engine.h"

namespace engine {
namespace {

struct ColliderSet {
  std::vector<Collider*> enabled;
  uint64_t nextOrder = 1;
};

}  // namespace

std::optional<float> Collider::RaycastZ(float x, float y, float zFrom) const {
  WorldTransformCache world;
  return RaycastZ(x, y, zFrom, world);
}

const std::vector<Collider*>& Collider::Enabled() { return Engine::Current().Statics<ColliderSet>().enabled; }

void Collider::OnEnable() {
  auto& set = Engine::Current().Statics<ColliderSet>();
  assert(index_ == SIZE_MAX);
  index_ = set.enabled.size();
  enableOrder_ = set.nextOrder++;
  set.enabled.push_back(this);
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
}

}  // namespace engine
