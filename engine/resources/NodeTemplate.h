#pragma once

#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/resources/Asset.h"

namespace engine {

// A node tree read from a scene file. The tree is detached (in no scene), so its components
// see no lifecycle calls; its root is named after the asset. It is shared through the
// resource cache and must not be changed: make a live copy with
// engine::Instantiate(*tmpl->root(), parent).
class NodeTemplate : public Asset {
 public:
  NodeTemplate(std::string name, std::unique_ptr<Node> root);
  ~NodeTemplate() override;

  const Node* root() const { return root_.get(); }

 private:
  std::unique_ptr<Node> root_;
};

}  // namespace engine
