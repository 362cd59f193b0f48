#include "engine/input/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Transform.h"
#include "engine/input/Collider.h"
#include "engine/input/PhysicsRaycaster.h"
#include "engine/input/PointerClickHandler.h"
#include "engine/input/PointerDownHandler.h"
#include "engine/input/PointerEnterHandler.h"
#include "engine/input/PointerExitHandler.h"
#include "engine/input/PointerInput.h"
#include "engine/input/PointerUpHandler.h"

namespace engine {
namespace {

struct EventSystemSet {
  std::vector<EventSystem*> enabled;  // in the order they were enabled
};

template <class Handler>
bool HasHandler(const Node& node) {
  for (auto& component : node.components())
    if (dynamic_cast<Handler*>(component.get()) && component->isActiveAndEnabled()) return true;
  return false;
}

// The node itself or its nearest ancestor with a component implementing Handler.
template <class Handler>
Node* FindHandlerNode(Node* node) {
  for (Node* n = node; n; n = n->parent())
    if (HasHandler<Handler>(*n)) return n;
  return nullptr;
}

// Calls every component of the node that implements Handler. The components are taken first:
// a handler may add components or destroy nodes, and one that is gone or switched off by an
// earlier handler is skipped.
template <class Handler>
void Send(Node* node, const PointerEventData& data, void (Handler::*method)(const PointerEventData&)) {
  if (!node || node->isDestroyed()) return;
  std::vector<Ref<Component>> targets;
  for (auto& component : node->components())
    if (dynamic_cast<Handler*>(component.get())) targets.emplace_back(component.get());
  for (auto& ref : targets) {
    Component* component = ref.get();
    if (!component || !component->isActiveAndEnabled() || component->node().isDestroyed()) continue;
    // A failing handler is logged and ends only its own call: the other handlers of the event
    // and the frame go on.
    try {
      (dynamic_cast<Handler*>(component)->*method)(data);
    } catch (const std::exception& e) {
      Log::Error(std::string("Pointer handler failed: ") + e.what());
    } catch (...) {
      Log::Error("Pointer handler failed");
    }
  }
}

std::vector<Ref<Node>> ChainOf(Node* node) {
  std::vector<Ref<Node>> chain;
  for (Node* n = node; n; n = n->parent()) chain.emplace_back(n);
  return chain;
}

bool Contains(const std::vector<Ref<Node>>& chain, const Node* node) {
  return std::any_of(chain.begin(), chain.end(), [node](const Ref<Node>& r) { return r.get() == node; });
}

}  // namespace

EventSystem* EventSystem::current() {
  auto& set = Engine::Current().Statics<EventSystemSet>();
  return set.enabled.empty() ? nullptr : set.enabled.front();
}

void EventSystem::OnEnable() { Engine::Current().Statics<EventSystemSet>().enabled.push_back(this); }

void EventSystem::OnDisable() {
  std::erase(Engine::Current().Statics<EventSystemSet>().enabled, this);
  // A system switched off forgets its pointers without sending exits; one that comes back
  // starts from no hover and no press.
  pointers_.clear();
}

Vec3 EventSystem::ToWorld(Vec2 screenPx) const {
  // The same mapping as PhysicsRaycaster::Raycast; without a raycaster the screen position is
  // taken as world x and y, through all z.
  PhysicsRaycaster* raycaster = PhysicsRaycaster::Main();
  return raycaster ? raycaster->ScreenToWorld(screenPx)
                   : Vec3{screenPx.x, screenPx.y, -std::numeric_limits<float>::infinity()};
}

std::vector<RaycastHit> EventSystem::RaycastAll(Vec2 screenPx) const {
  return Collider::RaycastAll(ToWorld(screenPx));
}

std::optional<RaycastHit> EventSystem::Raycast(Vec2 screenPx) const {
  auto hits = RaycastAll(screenPx);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

bool EventSystem::IsPointerDown(int pointerId) const { return PointerInput::IsPointerDown(pointerId); }

Node* EventSystem::hoveredNode(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() || it->second.hovered.empty() ? nullptr : it->second.hovered.front().get();
}

Node* EventSystem::pressedNode(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : it->second.press.get();
}

bool EventSystem::StillCurrent() const { return isActiveAndEnabled() && current() == this; }

bool EventSystem::UpdateHover(int pointerId, PointerEventData& data, Node* target) {
  std::vector<Ref<Node>> oldChain = pointers_[pointerId].hovered;
  Node* oldTarget = oldChain.empty() ? nullptr : oldChain.front().get();
  if (oldTarget == target && (target || oldChain.empty())) return true;
  std::vector<Ref<Node>> newChain = ChainOf(target);
  pointers_[pointerId].hovered = newChain;
  data.pointerEnter = target;
  // Exits up to the first node that stays hovered, then enters down from the new target to it.
  for (auto& ref : oldChain) {
    Node* n = ref.get();
    if (!n) continue;
    if (Contains(newChain, n)) break;
    Send<PointerExitHandler>(n, data, &PointerExitHandler::OnPointerExit);
    if (!StillCurrent()) return false;
  }
  for (auto& ref : newChain) {
    Node* n = ref.get();
    if (!n) continue;
    if (Contains(oldChain, n)) break;
    Send<PointerEnterHandler>(n, data, &PointerEnterHandler::OnPointerEnter);
    if (!StillCurrent()) return false;
  }
  return true;
}

bool EventSystem::SweepHover(int pointerId, Vec2 from, Vec2 to, bool held) {
  // The camera is orthographic, so the screen maps to the world by an affine map: a straight
  // screen path is a straight world path, and a parameter along one is the same along the other.
  const Vec3 worldFrom = ToWorld(from);
  const Vec3 worldTo = ToWorld(to);
  const Vec2 screenStep{to.x - from.x, to.y - from.y};
  uint64_t version = Collider::geometryVersion();
  uint64_t transforms = Transform::changeCount();
  std::vector<Collider::SweepSpan> spans = Collider::SweepNearest(worldFrom, worldTo);
  float delivered = -1;  // the parameter of the last span sent; later spans must lie beyond it
  size_t next = 0;
  // Each delivery moves strictly forward along the path; the bound only guards against a scene
  // that handlers keep changing under the pointer.
  for (int budget = 4096; budget > 0; --budget) {
    if (next == spans.size()) return true;
    const Collider::SweepSpan span = spans[next++];
    if (span.t <= delivered) continue;
    // The end point is the caller's: it casts there exactly as for a pointer that did not move.
    if (span.t >= 1) return true;
    // A handler may have shown, hidden, resized or destroyed what lies ahead: cast the rest of
    // the path again from here. Transforms change on nearly every enter (a cell's bars, a
    // readout that follows the pointer) without moving any collider, and rebuilding every box
    // each time would cost more than the rest of the move; so after a transform change only the
    // collider about to be entered is checked, and the path is cast again when it moved. (A
    // collider that a handler moves onto the path is met from the next move on; the end point
    // is always cast exactly.)
    bool stale = Collider::geometryVersion() != version || (span.node && span.node->isDestroyed());
    if (!stale && span.collider && Transform::changeCount() != transforms) {
      Collider::WorldBox box;
      const Collider::Shape shape = span.collider->WorldShape(box);
      stale = shape != (span.isBox ? Collider::Shape::kBox : Collider::Shape::kOther) ||
              (span.isBox && box != span.box);
    }
    if (stale) {
      transforms = Transform::changeCount();
      version = Collider::geometryVersion();
      spans = Collider::SweepNearest(worldFrom, worldTo, span.t);
      next = 0;
      delivered = std::nextafter(span.t, -1.0f);
      continue;
    }
    auto it = pointers_.find(pointerId);
    Node* hovered =
        it == pointers_.end() || it->second.hovered.empty() ? nullptr : it->second.hovered.front().get();
    if (span.node == hovered) {
      delivered = span.t;
      continue;
    }
    PointerEventData data;
    data.pointerId = pointerId;
    data.position = {from.x + screenStep.x * span.t, from.y + screenStep.y * span.t};
    data.worldPosition = worldFrom + (worldTo - worldFrom) * span.t;
    if (!std::isfinite(data.worldPosition.z)) data.worldPosition.z = 0;
    data.pointerCurrentRaycast = span.node;
    data.pointerDown = held;
    if (it != pointers_.end()) {
      data.pointerPress = it->second.press;
      if (hovered) data.pointerEnter = hovered;
    }
    delivered = span.t;
    if (!UpdateHover(pointerId, data, span.node)) return false;
  }
  return true;
}

void EventSystem::Process(const PointerEvent& event) {
  const int id = event.pointerId;
  const std::optional<Vec2> from = std::exchange(pointers_[id].lastScreen, event.screen);
  // PointerInput has already taken this event's change of state: a release's way there and its
  // hover change still belong to the press.
  const bool held =
      event.kind == PointerEvent::Up || event.kind == PointerEvent::Cancel || PointerInput::IsPointerDown(id);
  // A press lands where it is: a finger or a pen touching down elsewhere did not pass over what
  // lies between (a mouse reports its way there as moves first).
  if ((event.kind == PointerEvent::Move || event.kind == PointerEvent::Up) && from && *from != event.screen)
    if (!SweepHover(id, *from, event.screen, held)) return;
  auto hit = Raycast(event.screen);
  Node* hitNode = hit ? hit->node : nullptr;
  PointerEventData data;
  data.pointerId = id;
  data.position = event.screen;
  data.worldPosition = hit ? hit->point : Vec3{event.screen.x, event.screen.y, 0};
  if (!hit)
    if (PhysicsRaycaster* raycaster = PhysicsRaycaster::Main())
      data.worldPosition = raycaster->ScreenToWorld(event.screen);
  data.pointerCurrentRaycast = hitNode;
  data.pointerDown = held;
  {
    auto it = pointers_.find(id);
    if (it != pointers_.end()) {
      data.pointerPress = it->second.press;
      if (!it->second.hovered.empty()) data.pointerEnter = it->second.hovered.front();
    }
  }

  if (!UpdateHover(id, data, hitNode)) return;

  switch (event.kind) {
    case PointerEvent::Move: return;
    case PointerEvent::Down: {
      Node* clickTarget = FindHandlerNode<PointerClickHandler>(hitNode);
      Node* pressTarget = FindHandlerNode<PointerDownHandler>(hitNode);
      if (!pressTarget) pressTarget = clickTarget;
      auto& state = pointers_[id];
      state.press = pressTarget;
      state.click = clickTarget;
      data.pointerPress = pressTarget;
      Send<PointerDownHandler>(pressTarget, data, &PointerDownHandler::OnPointerDown);
      return;
    }
    case PointerEvent::Up:
    case PointerEvent::Cancel: {
      auto& state = pointers_[id];
      Ref<Node> press = state.press;
      Ref<Node> click = state.click;
      state.press.reset();
      state.click.reset();
      data.pointerPress = press;
      data.pointerDown = false;
      Send<PointerUpHandler>(press.get(), data, &PointerUpHandler::OnPointerUp);
      if (!StillCurrent()) return;
      if (event.kind == PointerEvent::Up && click) {
        Node* clickHere = FindHandlerNode<PointerClickHandler>(hitNode);
        if (clickHere == click.get()) {
          Send<PointerClickHandler>(clickHere, data, &PointerClickHandler::OnPointerClick);
          if (!StillCurrent()) return;
        }
      }
      const bool forget = id != 0 || event.kind == PointerEvent::Cancel;
      if (forget) {
        data.pointerDown = false;
        if (!UpdateHover(id, data, nullptr)) return;
        pointers_.erase(id);
      }
      return;
    }
  }
}

}  // namespace engine
