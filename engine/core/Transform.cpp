/*
 * Stores local position, rotation and scale, and derives world values from them through the
 * parents. Each setter writes the local value first and then calls MarkWorldStale; the matrix is
 * rebuilt only when queried. World rotation and scale skip that cache and walk the ancestors.
 */
#include "engine/core/Transform.h"

#include "engine/core/Node.h"

namespace engine {

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkWorldStale();
}

void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkWorldStale();
}

void Transform::SetLocalRotation(Quat q) {
  localRotation_ = q;
  MarkWorldStale();
}

void Transform::MarkWorldStale() {
  // Counted and marked for drawing before the stale check, which may return early: a second change
  // to a stale node must still be noticed.
  changeCount_.fetch_add(1, std::memory_order_relaxed);
  node_->MarkSubtreeChanged();
  MarkSubtreeStale();
}

void Transform::MarkSubtreeStale() {
  if (worldStale_) return;
  worldStale_ = true;
  const size_t n = node_->childCount();
  for (size_t i = 0; i < n; ++i) node_->child(i)->transform().MarkSubtreeStale();
}

void Transform::RefreshWorld() const {
  const Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
  const bool unrotated = localRotation_.x == 0 && localRotation_.y == 0 && localRotation_.z == 0;
  if (const Node* p = node_->parent()) {
    const Transform& parent = p->transform();
    // world() refreshes a stale parent first, recursively, so the parent's worldAxisAligned_ can
    // be read directly on the next line.
    world_ = parent.world() * local;
    worldAxisAligned_ = parent.worldAxisAligned_ && unrotated;
  } else {
    world_ = local;
    worldAxisAligned_ = unrotated;
  }
  worldStale_ = false;
}

Vec3 Transform::position() const { return world().Translation(); }

void Transform::SetPosition(Vec3 world) {
  if (Node* p = node_->parent()) {
    localPosition_ = p->transform().WorldToLocal().MultiplyPoint(world);
  } else {
    localPosition_ = world;
  }
  MarkWorldStale();
}

Quat Transform::rotation() const {
  Quat q = localRotation_;
  for (Node* p = node_->parent(); p; p = p->parent()) q = p->transform().localRotation_ * q;
  return q;
}

void Transform::SetRotation(Quat world) {
  if (Node* p = node_->parent()) {
    // World is parent times local, so the parent's inverse goes on the left: parent 30° and world
    // 50° about one axis give local 20°. Normalizing keeps rounding errors from building up.
    localRotation_ = (p->transform().rotation().Inverse() * world).Normalized();
  } else {
    localRotation_ = world;
  }
  MarkWorldStale();
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (Node* p = node_->parent(); p; p = p->parent()) {
    const Vec3& ps = p->transform().localScale_;
    s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
  }
  return s;
}

}  // namespace engine
