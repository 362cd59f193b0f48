#pragma once

#include <utility>
#include <vector>

#include "engine/input/WorldAffine.h"

namespace engine {

class Node;

// World maps of nodes for the span of one ray cast, during which nothing moves. It keeps the
// chain of the node asked last, root first, so that colliders sharing ancestors (the cells of
// one chart) compute only the levels below the shared part.
class WorldTransformCache {
 public:
  const WorldAffine& Get(const Node& node);

 private:
  std::vector<std::pair<const Node*, WorldAffine>> chain_;
  std::vector<const Node*> scratch_;
};

}  // namespace engine
