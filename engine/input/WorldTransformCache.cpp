#include "engine/input/WorldTransformCache.h"

#include "engine/core/Node.h"

namespace engine {

const WorldAffine& WorldTransformCache::Get(const Node& node) {
  // The usual case in a ray cast: a sibling of the node asked last. The tree does not change
  // during a cast, so the same parent means the same ancestors.
  const Node* parent = node.parent();
  const size_t n = chain_.size();
  // Every map is built in place: a copy of a freshly computed map through the stack costs more
  // here than the arithmetic.
  if (parent && n >= 2 && chain_[n - 2].first == parent) {
    auto& last = chain_[n - 1];
    last.first = &node;
    last.second = chain_[n - 2].second;
    last.second.Append(node.transform());
    return last.second;
  }
  scratch_.clear();
  for (const Node* n = &node; n; n = n->parent()) scratch_.push_back(n);
  // scratch_ is leaf first; chain_ is root first.
  const size_t depth = scratch_.size();
  size_t shared = 0;
  while (shared < chain_.size() && shared < depth && chain_[shared].first == scratch_[depth - 1 - shared])
    ++shared;
  chain_.resize(shared);
  for (size_t level = shared; level < depth; ++level) {
    const Node* n = scratch_[depth - 1 - level];
    if (level == 0) {
      chain_.emplace_back(n, WorldAffine{});
    } else {
      chain_.emplace_back(n, chain_[level - 1].second);
    }
    chain_.back().second.Append(n->transform());
  }
  return chain_.back().second;
}

}  // namespace engine
