#pragma once

#include <atomic>
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Node;

// Position, scale and rotation of a node relative to its parent. A Transform is part of its
// Node; transform.node() leads back to it, and children are reached through the node.
//
// The local-to-world matrix is kept between queries. A change of a local value or of the
// parent marks the node and its subtree stale; marking stops at a node that is stale already,
// since everything below a stale node is stale too (the next query refreshes a node only after
// its ancestors). So a run of changes to one node costs one walk of its subtree at most, and
// queries on an unchanged tree are a flag test.
class Transform {
 public:
  explicit Transform(Node& owner) : node_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Node& node() const { return *node_; }

  const Vec3& localPosition() const { return localPosition_; }
  const Vec3& localScale() const { return localScale_; }
  const Quat& localRotation() const { return localRotation_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalScale(Vec3 s);
  void SetLocalRotation(Quat q);

  // Local-to-world matrix through every ancestor.
  Mat4 LocalToWorld() const { return world(); }
  // The same matrix by reference: valid until the next change of this node or an ancestor.
  const Mat4& world() const {
    if (worldStale_) RefreshWorld();
    return world_;
  }
  // True when no node from here to the root has a rotation (quaternion x, y, z all zero): the
  // world matrix is then a scale per axis and a translation.
  bool worldAxisAligned() const {
    if (worldStale_) RefreshWorld();
    return worldAxisAligned_;
  }
  Mat4 WorldToLocal() const { return world().Inverse(); }
  Vec3 position() const;  // world position
  void SetPosition(Vec3 world);
  Quat rotation() const;  // world rotation
  void SetRotation(Quat world);
  // World scale, ignoring any shear from rotated non-uniform parents.
  Vec3 lossyScale() const;

  // Counts the changes of local values and parents of all transforms. A derived cache (the ray
  // cast's world boxes) that saw the same count saw the same world.
  static uint64_t changeCount() { return changeCount_.load(std::memory_order_relaxed); }

 private:
  friend class Node;
  friend Node* Instantiate(const Node&, Node*, bool);
  // A local value or the parent changed: counts the change and marks this node and its subtree,
  // whose world matrices are then computed again on the next query.
  void MarkWorldStale();
  void MarkSubtreeStale();
  void RefreshWorld() const;

  static inline std::atomic<uint64_t> changeCount_{0};

  Node* node_;
  Vec3 localPosition_{};
  Vec3 localScale_{1, 1, 1};
  Quat localRotation_{};
  mutable bool worldStale_ = true;
  mutable bool worldAxisAligned_ = true;
  mutable Mat4 world_;
};

}  // namespace engine
