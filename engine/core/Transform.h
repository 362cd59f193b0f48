#pragma once

#include "engine/core/Math.h"

namespace engine {

class Node;

// Position, scale and rotation of a node relative to its parent. A Transform is part of its
// Node; transform.node() leads back to it, and children are reached through the node.
class Transform {
 public:
  explicit Transform(Node& owner) : node_(&owner) {}

  Node& node() const { return *node_; }

  const Vec3& localPosition() const { return localPosition_; }
  const Vec3& localScale() const { return localScale_; }
  const Quat& localRotation() const { return localRotation_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalScale(Vec3 s);
  void SetLocalRotation(Quat q);

  // Local-to-world matrix through every ancestor.
  Mat4 LocalToWorld() const;
  Mat4 WorldToLocal() const { return LocalToWorld().Inverse(); }
  Vec3 position() const;  // world position
  void SetPosition(Vec3 world);
  Quat rotation() const;  // world rotation
  void SetRotation(Quat world);
  // World scale, ignoring any shear from rotated non-uniform parents.
  Vec3 lossyScale() const;

 private:
  friend class Node;
  Node* node_;
  Vec3 localPosition_{};
  Vec3 localScale_{1, 1, 1};
  Quat localRotation_{};
};

}  // namespace engine
