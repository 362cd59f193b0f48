#pragma once

#include <cstdint>
#include <functional>

namespace engine {
class Node;
class Transform;
}  // namespace engine

// Registers callbacks for one kind of pointer event on a scene node. Each operation:
//   1. adds a BoxCollider when the node has no collider of any kind (an existing one stays);
//   2. takes the node's pointer component of that kind, adding one if there is none (a new one
//      on an active node starts its activation wait at once);
//   3. sets the callback of uniqueId (a new id goes last; a known id keeps its place);
//   4. sets the component's enableChainClick: the latest registration decides it for all of
//      that component's callbacks.
// The Transform overloads act on the node that owns the transform. `action` must not be empty.
class L4_ClickEvent {
 public:
  L4_ClickEvent() = delete;

  static void SetOnClickEvent(engine::Node* obj, std::function<void()> action, bool enableChainClick = false,
                              int32_t uniqueId = 0);
  static void SetOnPressEvent(engine::Node* obj, std::function<void()> action, bool enableChainClick = false,
                              int32_t uniqueId = 0);
  static void SetOnReleaseEvent(engine::Node* obj, std::function<void()> action,
                                bool enableChainClick = false, int32_t uniqueId = 0);
  static void SetOnEnterEvent(engine::Node* obj, std::function<void()> action, bool enableChainClick = false,
                              int32_t uniqueId = 0);
  static void SetOnExitEvent(engine::Node* obj, std::function<void()> action, bool enableChainClick = false,
                             int32_t uniqueId = 0);

  static void SetOnClickEvent(engine::Transform* TF, std::function<void()> action,
                              bool enableChainClick = false, int32_t uniqueId = 0);
  static void SetOnPressEvent(engine::Transform* TF, std::function<void()> action,
                              bool enableChainClick = false, int32_t uniqueId = 0);
  static void SetOnReleaseEvent(engine::Transform* TF, std::function<void()> action,
                                bool enableChainClick = false, int32_t uniqueId = 0);
  static void SetOnEnterEvent(engine::Transform* TF, std::function<void()> action,
                              bool enableChainClick = false, int32_t uniqueId = 0);
  static void SetOnExitEvent(engine::Transform* TF, std::function<void()> action,
                             bool enableChainClick = false, int32_t uniqueId = 0);

  static void SetOnClickEvent(engine::Transform& TF, std::function<void()> action,
                              bool enableChainClick = false, int32_t uniqueId = 0);
  static void SetOnPressEvent(engine::Transform& TF, std::function<void()> action,
                              bool enableChainClick = false, int32_t uniqueId = 0);
  static void SetOnReleaseEvent(engine::Transform& TF, std::function<void()> action,
                                bool enableChainClick = false, int32_t uniqueId = 0);
  static void SetOnEnterEvent(engine::Transform& TF, std::function<void()> action,
                              bool enableChainClick = false, int32_t uniqueId = 0);
  static void SetOnExitEvent(engine::Transform& TF, std::function<void()> action,
                             bool enableChainClick = false, int32_t uniqueId = 0);
};
