#include "engine/script/ScriptTarget.h"

#include <charconv>
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/input/Collider.h"
#include "engine/input/PhysicsRaycaster.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

bool ParseFloat(std::string_view text, float& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool EndsWithPath(const std::string& path, std::string_view suffix) {
  if (suffix.size() > path.size()) return false;
  if (path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  return path.size() == suffix.size() || path[path.size() - suffix.size() - 1] == '/';
}

}  // namespace

const Camera* ScriptTarget::PointerCamera() {
  if (PhysicsRaycaster* raycaster = PhysicsRaycaster::Main())
    if (Camera* camera = raycaster->node().GetComponent<Camera>()) return camera;
  return Camera::Main();
}

std::variant<Node*, std::string> ScriptTarget::FindNode(std::string_view suffix) {
  std::vector<Node*> matches;
  std::function<void(Node&)> walk = [&](Node& node) {
    if (!node.activeSelf() || node.isDestroyed()) return;
    if (EndsWithPath(node.Path(), suffix)) matches.push_back(&node);
    for (size_t i = 0; i < node.childCount(); ++i) walk(*node.child(i));
  };
  Scene& scene = Engine::Current().scene();
  for (size_t i = 0; i < scene.rootCount(); ++i) walk(*scene.root(i));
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
