#include "engine/core/Transform.h"

#include "engine/core/Node.h"

namespace engine {

void Transform::SetLocalPosition(Vec3 p) { localPosition_ = p; }
void Transform::SetLocalScale(Vec3 s) { localScale_ = s; }
void Transform::SetLocalRotation(Quat q) { localRotation_ = q; }

Mat4 Transform::LocalToWorld() const {
  Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
  if (Node* p = node_->parent()) return p->transform().LocalToWorld() * local;
  return local;
}

Vec3 Transform::position() const { return LocalToWorld().Translation(); }

void Transform::SetPosition(Vec3 world) {
  if (Node* p = node_->parent()) {
    localPosition_ = p->transform().WorldToLocal().MultiplyPoint(world);
  } else {
    localPosition_ = world;
  }
}

Quat Transform::rotation() const {
  Quat q = localRotation_;
  for (Node* p = node_->parent(); p; p = p->parent()) q = p->transform().localRotation_ * q;
  return q;
}

void Transform::SetRotation(Quat world) {
  if (Node* p = node_->parent()) {
    localRotation_ = (p->transform().rotation().Inverse() * world).Normalized();
  } else {
    localRotation_ = world;
  }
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
