/*
 * Attaches callbacks to nodes for five pointer events: click, press, release, enter and exit. The
 * Transform overloads resolve their node and hand over to the Node overload of the same event,
 * which picks the component type and calls the Register template. That template makes sure the
 * node has a collider and a component of that type, then stores the callback and the chain flag on
 * the component.
 */
#include "l4/interaction/L4_ClickEvent.h"

#include <cassert>
#include <utility>

#include "engine/core/Node.h"
#include "engine/core/Transform.h"
#include "engine/input/BoxCollider.h"
#include "engine/input/Collider.h"
#include "l4/interaction/L4_OnPointerClick.h"
#include "l4/interaction/L4_OnPointerEnter.h"
#include "l4/interaction/L4_OnPointerExit.h"
#include "l4/interaction/L4_OnPointerPress.h"
#include "l4/interaction/L4_OnPointerUp.h"

namespace {

// Finds or creates what the node needs, so repeated calls for one event share a component. With
// ids 1 and 2 on a bare node, the first call adds the collider and the component, and the second
// finds both and only calls SetAction(2, ...).
template <class PointerComponent>
void Register(engine::Node* obj, std::function<void()> action, bool enableChainClick, int32_t uniqueId) {
  // Both asserts vanish when NDEBUG is defined, so callers must pass a non-null node and a
  // non-empty callback themselves.
  assert(obj && "a click event needs a node");
  assert(action && "a click event needs a callback");
  // A collider found on the node is kept; the box is only the default.
  if (!obj->GetComponent<engine::Collider>()) obj->AddComponent<engine::BoxCollider>();
  auto* component = obj->GetComponent<PointerComponent>();
  if (!component) component = obj->AddComponent<PointerComponent>();
  component->SetAction(uniqueId, std::move(action));
  // The flag belongs to the component, not to uniqueId, so the last call wins: id 1 with true,
  // then id 2 with false, leaves false for both. It also replaces a value set from a scene file.
  component->enableChainClick = enableChainClick;
}

}  // namespace

void L4_ClickEvent::SetOnClickEvent(engine::Node* obj, std::function<void()> action, bool enableChainClick,
                                    int32_t uniqueId) {
  Register<L4_OnPointerClick>(obj, std::move(action), enableChainClick, uniqueId);
}
void L4_ClickEvent::SetOnPressEvent(engine::Node* obj, std::function<void()> action, bool enableChainClick,
                                    int32_t uniqueId) {
  Register<L4_OnPointerPress>(obj, std::move(action), enableChainClick, uniqueId);
}
void L4_ClickEvent::SetOnReleaseEvent(engine::Node* obj, std::function<void()> action, bool enableChainClick,
                                      int32_t uniqueId) {
  // Release is the one event whose component has a different word in its name: L4_OnPointerUp.
  Register<L4_OnPointerUp>(obj, std::move(action), enableChainClick, uniqueId);
}
void L4_ClickEvent::SetOnEnterEvent(engine::Node* obj, std::function<void()> action, bool enableChainClick,
                                    int32_t uniqueId) {
  Register<L4_OnPointerEnter>(obj, std::move(action), enableChainClick, uniqueId);
}
void L4_ClickEvent::SetOnExitEvent(engine::Node* obj, std::function<void()> action, bool enableChainClick,
                                   int32_t uniqueId) {
  Register<L4_OnPointerExit>(obj, std::move(action), enableChainClick, uniqueId);
}

void L4_ClickEvent::SetOnClickEvent(engine::Transform* TF, std::function<void()> action,
                                    bool enableChainClick, int32_t uniqueId) {
  // TF is dereferenced here, before the node assert in Register can run, so it must not be null.
  // The argument is an engine::Node*, which selects the Node overload rather than this one again.
  SetOnClickEvent(&TF->node(), std::move(action), enableChainClick, uniqueId);
}
void L4_ClickEvent::SetOnPressEvent(engine::Transform* TF, std::function<void()> action,
                                    bool enableChainClick, int32_t uniqueId) {
  SetOnPressEvent(&TF->node(), std::move(action), enableChainClick, uniqueId);
}
void L4_ClickEvent::SetOnReleaseEvent(engine::Transform* TF, std::function<void()> action,
                                      bool enableChainClick, int32_t uniqueId) {
  SetOnReleaseEvent(&TF->node(), std::move(action), enableChainClick, uniqueId);
}
void L4_ClickEvent::SetOnEnterEvent(engine::Transform* TF, std::function<void()> action,
                                    bool enableChainClick, int32_t uniqueId) {
  SetOnEnterEvent(&TF->node(), std::move(action), enableChainClick, uniqueId);
}
void L4_ClickEvent::SetOnExitEvent(engine::Transform* TF, std::function<void()> action, bool enableChainClick,
                                   int32_t uniqueId) {
  SetOnExitEvent(&TF->node(), std::move(action), enableChainClick, uniqueId);
}

void L4_ClickEvent::SetOnClickEvent(engine::Transform& TF, std::function<void()> action,
                                    bool enableChainClick, int32_t uniqueId) {
  // The callback is taken by value and moved on at each step, so forwarding it makes no further
  // copies.
  SetOnClickEvent(&TF.node(), std::move(action), enableChainClick, uniqueId);
}
void L4_ClickEvent::SetOnPressEvent(engine::Transform& TF, std::function<void()> action,
                                    bool enableChainClick, int32_t uniqueId) {
  SetOnPressEvent(&TF.node(), std::move(action), enableChainClick, uniqueId);
}
void L4_ClickEvent::SetOnReleaseEvent(engine::Transform& TF, std::function<void()> action,
                                      bool enableChainClick, int32_t uniqueId) {
  SetOnReleaseEvent(&TF.node(), std::move(action), enableChainClick, uniqueId);
}
void L4_ClickEvent::SetOnEnterEvent(engine::Transform& TF, std::function<void()> action,
                                    bool enableChainClick, int32_t uniqueId) {
  SetOnEnterEvent(&TF.node(), std::move(action), enableChainClick, uniqueId);
}
void L4_ClickEvent::SetOnExitEvent(engine::Transform& TF, std::function<void()> action, bool enableChainClick,
                                   int32_t uniqueId) {
  SetOnExitEvent(&TF.node(), std::move(action), enableChainClick, uniqueId);
}
