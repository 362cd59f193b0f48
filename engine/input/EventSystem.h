#pragma once

#include <map>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/PointerEvent.h"
#include "engine/input/PointerEventData.h"
#include "engine/input/RaycastHit.h"

namespace engine {

class Node;

// The pointer-event dispatcher. While enabled (the first enabled one is `current`), it receives
// every queued pointer event from PointerInput and keeps, per pointer, the hovered node and the
// node that took the press. For each event, in queue order:
//   - path: a pointer that moved since its last event (a Move, or an Up elsewhere) passed over
//     everything on the straight line between the two positions: every change of the nearest
//     collider along it is a hover change (below), in the order the line crosses them, so a fast
//     swipe enters and leaves every target it passes. A Down lands where it is.
//   - hover: the node of the nearest collider under the pointer is the new hover target; when it
//     changes, exit goes to the old node and its ancestors up to the common ancestor (child
//     first), then enter to the new node and its ancestors up to it. Also while pressed.
//   - Down: after the hover update, the press goes to the hit node or its nearest ancestor with a
//     PointerDownHandler; when there is none, the nearest node with a PointerClickHandler takes
//     the press (it receives no down event, but its release and click follow).
//   - Up: after the hover update, the release goes to the node that took the press, wherever the
//     pointer is; then a click when the nearest click handler under the pointer is the one found
//     at the press. A finger (pointer id other than 0) is then forgotten: exit for its hovered
//     chain. The mouse keeps hovering.
//   - Cancel: like Up without the click, and the pointer is forgotten (mouse too).
// Every event's data say whether the pointer's button is held (PointerEventData::pointerDown):
// for a Down and for the way to an Up it is; the exits of a forgotten pointer come after it.
// Handlers are all components of the target node that implement the interface, called over a
// snapshot of the node's components; handlers may create, deactivate or destroy nodes.
class EventSystem : public ComponentT<EventSystem> {
 public:
  EventSystem() = default;
  EventSystem(const EventSystem& other) : ComponentT<EventSystem>(other) {}  // no pointer state

  static EventSystem* current();

  // The hit test the dispatch uses: the first enabled PhysicsRaycaster's camera, or the identity
  // mapping (screen = world x, y) when there is none. Nearest first.
  std::vector<RaycastHit> RaycastAll(Vec2 screenPx) const;
  std::optional<RaycastHit> Raycast(Vec2 screenPx) const;

  bool IsPointerDown(int pointerId) const;
  Node* hoveredNode(int pointerId) const;
  Node* pressedNode(int pointerId) const;

  // One event through the rules above (PointerInput calls this).
  void Process(const PointerEvent& event);

  const char* TypeName() const override { return "EventSystem"; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct PointerState {
    std::vector<Ref<Node>> hovered;  // the hovered node, then its ancestors
    Ref<Node> press;
    Ref<Node> click;
    std::optional<Vec2> lastScreen;  // where the last event of this pointer was
  };

  // Returns false when this system stopped being current during the dispatch.
  bool UpdateHover(int pointerId, PointerEventData& data, Node* target);
  // The hover changes along the path from the pointer's last position to `to`, up to but not
  // including the end point itself. Returns false as UpdateHover does.
  // `held` is whether the pointer's button was held along the way.
  bool SweepHover(int pointerId, Vec2 from, Vec2 to, bool held);
  Vec3 ToWorld(Vec2 screenPx) const;
  bool StillCurrent() const;

  std::map<int, PointerState> pointers_;
};

}  // namespace engine
