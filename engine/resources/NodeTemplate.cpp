/*
 * Takes ownership of a node tree, asserting that it exists and belongs to no scene.
 */
#include "engine/resources/NodeTemplate.h"

#include <cassert>

namespace engine {

NodeTemplate::NodeTemplate(std::string name, std::unique_ptr<Node> root)
    : Asset(std::move(name), AssetType::NodeTemplate), root_(std::move(root)) {
  assert(root_ && root_->scene() == nullptr && "a template holds a detached tree");
}

NodeTemplate::~NodeTemplate() = default;

}  // namespace engine
