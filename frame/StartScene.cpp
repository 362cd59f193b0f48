#include "frame/StartScene.h"

#include <memory>

#include "engine/core/Node.h"
#include "engine/render/RenderComponents.h"
#include "engine/resources/NodeTemplate.h"
#include "engine/resources/Resources.h"
#include "frame/FrameComponents.h"

bool StartScene::Load(std::string_view path) {
  RegisterFrameComponents();
  engine::RegisterRenderComponents();
  const std::shared_ptr<engine::NodeTemplate> scene = engine::Resources::LoadNodeTemplate(path);
  if (!scene || !scene->root()) return false;
  // A scene file has one root; the start scene's real roots are its children, copied in order
  // so that every one of them is found by name from the scene.
  const engine::Node& root = *scene->root();
  for (size_t i = 0; i < root.childCount(); ++i) engine::Instantiate(*root.child(i), nullptr);
  return true;
}
