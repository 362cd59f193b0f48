#include "engine/script/ScriptTarget.h"

#include <charconv>
#include <vector>

#include "engine/core/CharConv.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/input/Collider.h"
#include "engine/input/PhysicsRaycaster.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

bool ParseFloat(std::string_view text, float& value) {
  auto [end, ec] = FromChars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The names of a path suffix, last first: "AKs/ClickTarget" -> {"ClickTarget", "AKs"}.
std::vector<std::string_view> NamesLastFirst(std::string_view suffix) {
  std::vector<std::string_view> names;
  for (;;) {
    const size_t slash = suffix.rfind('/');
    if (slash == std::string_view::npos) {
      names.push_back(suffix);
      return names;
    }
    names.push_back(suffix.substr(slash + 1));
    suffix = suffix.substr(0, slash);
  }
}

// Whether the node's path ends with the names, compared name by name up the parents: no path
// text is built, which on a scene of thousands of nodes was most of a script's time.
bool PathEndsWith(const Node& node, const std::vector<std::string_view>& namesLastFirst) {
  const Node* n = &node;
  for (std::string_view name : namesLastFirst) {
    if (!n || n->name() != name) return false;
    n = n->parent();
  }
  return true;
}

}  // namespace

const Camera* ScriptTarget::PointerCamera() {
  if (PhysicsRaycaster* raycaster = PhysicsRaycaster::Main())
    if (Camera* camera = raycaster->node().GetComponent<Camera>()) return camera;
  return Camera::Main();
}

std::variant<Node*, std::string> ScriptTarget::FindNode(std::string_view suffix) {
  std::vector<Node*> matches;
  const std::vector<std::string_view> names = NamesLastFirst(suffix);
  // Depth first over the active nodes, with an explicit stack: inactive subtrees are skipped
  // whole, and only a node named like the suffix's last part is checked further.
  std::vector<Node*> stack;
  Scene& scene = Engine::Current().scene();
  for (size_t i = scene.rootCount(); i-- > 0;) stack.push_back(scene.root(i));
  while (!stack.empty()) {
    Node* node = stack.back();
    stack.pop_back();
    if (!node->activeSelf() || node->isDestroyed()) continue;
    if (node->name() == names.front() && PathEndsWith(*node, names)) matches.push_back(node);
    for (size_t i = node->childCount(); i-- > 0;) stack.push_back(node->child(i));
  }
  if (matches.empty()) return "no active node matches \"" + std::string(suffix) + "\"";
  if (matches.size() > 1) {
    std::string message = "\"" + std::string(suffix) + "\" is ambiguous: " + std::to_string(matches.size()) +
                          " active nodes match (";
    for (size_t i = 0; i < matches.size() && i < 3; ++i) message += (i ? ", " : "") + matches[i]->Path();
    return message + (matches.size() > 3 ? ", ...)" : ")");
  }
  return matches.front();
}

std::variant<ScriptTarget::Resolved, std::string> ScriptTarget::Resolve(std::string_view target) {
  Vec2 screen = Camera::screenSize();
  size_t comma = target.find(',');
  float x = 0, y = 0;
  if (comma != std::string_view::npos && ParseFloat(target.substr(0, comma), x) &&
      ParseFloat(target.substr(comma + 1), y)) {
    float scale = screen.y / Camera::kDesignHeight;
    return Resolved{{screen.x * 0.5f + x * scale, screen.y * 0.5f - y * scale}};
  }
  auto found = FindNode(target);
  if (auto* message = std::get_if<std::string>(&found)) return *message;
  Node* node = std::get<Node*>(found);
  const Camera* camera = PointerCamera();
  if (!camera) return std::string("no active camera to aim at \"") + std::string(target) + "\"";
  Vec3 world = node->transform().position();
  if (auto* collider = node->GetComponent<Collider>(); collider && collider->isActiveAndEnabled())
    world = collider->worldCenter();
  return Resolved{camera->WorldToScreen(world)};
}

}  // namespace engine
