#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Math.h"

namespace engine {

class Camera;
class Node;

// Where a script's TARGET points on the screen. "x,y" is a point in design units with the
// origin at the screen's centre and y up. Anything else is a node path suffix ("AKs/ClickTarget"
// matches ".../Table/Parent/AKs/ClickTarget" at a "/" boundary) that must match exactly one
// node active in the hierarchy; the point is that node's collider centre (its position when
// it has no collider), mapped to the screen through the camera that casts the pointer rays.
class ScriptTarget {
 public:
  struct Resolved {
    Vec2 screen;
  };
  // The screen pixel, or a message saying why the target cannot be used.
  static std::variant<Resolved, std::string> Resolve(std::string_view target);
  // The active node whose path ends with `suffix`, or a message (none, or several).
  static std::variant<Node*, std::string> FindNode(std::string_view suffix);
  // The camera the pointer rays come from: the one on the main raycaster's node, else the
  // main camera.
  static const Camera* PointerCamera();
};

}  // namespace engine
