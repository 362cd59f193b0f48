/*
 * Owns the root nodes of a scene and finds nodes by name or path. A new root goes through Insert,
 * which flags the structure as changed and sets the scene pointer on the whole tree; AdoptRoot
 * then refreshes activation. Detach gives ownership back to its caller, while UnloadRoots leaves
 * freeing to Destroy.
 */
#include "engine/core/Scene.h"

#include "engine/core/Node.h"

namespace engine {

Scene::~Scene() { roots_.clear(); }

Node* Scene::CreateRoot(std::string name) { return AdoptRoot(std::make_unique<Node>(std::move(name))); }

Node* Scene::AdoptRoot(std::unique_ptr<Node> root) {
  assert(root && !root->parent_ && !root->scene_);
  Node* raw = root.get();
  Insert(std::move(root));
  // Runs after Insert so that components woken here find the node already in the scene. The
  // argument false says that it was not active before.
  raw->RefreshActivation(false);
  return raw;
}

void Scene::Insert(std::unique_ptr<Node> root) {
  structureChanged_ = true;
  root->parent_ = nullptr;
  root->SetSceneRecursive(this);
  roots_.push_back(std::move(root));
}

std::unique_ptr<Node> Scene::Detach(Node* root) {
  structureChanged_ = true;
  for (auto it = roots_.begin(); it != roots_.end(); ++it)
    if (it->get() == root) {
      auto owned = std::move(*it);
      roots_.erase(it);
      return owned;
    }
  return nullptr;
}

Node* Scene::FindRoot(std::string_view name) const {
  for (auto& r : roots_)
    if (r->name() == name) return r.get();
  return nullptr;
}

Node* Scene::Find(std::string_view path) const {
  size_t slash = path.find('/');
  // "Root/a/b" looks up "Root" here and passes "a/b" to the node. Without a slash, substr takes
  // the whole path. Only the first root with a matching name is searched.
  Node* root = FindRoot(path.substr(0, slash));
  if (!root || slash == std::string_view::npos) return root;
  return root->Find(path.substr(slash + 1));
}

bool Scene::drawChangesPending() const {
  if (!drawn_) return false;
  if (structureChanged_) return true;
  for (auto& r : roots_)
    if (r->drawMarks.any()) return true;
  return false;
}

Node* Scene::root(size_t index) const { return index < roots_.size() ? roots_[index].get() : nullptr; }

void Scene::UnloadRoots() {
  std::vector<Node*> doomed;
  for (auto& r : roots_)
    if (!r->keepAcrossSceneLoads()) doomed.push_back(r.get());
  for (Node* n : doomed) Destroy(n);
}

void Scene::ForEachNode(const std::function<void(Node&)>& fn) const {
  // Refs let the second loop skip nodes that an earlier fn call freed; nodes that fn adds are not
  // visited.
  std::vector<Ref<Node>> order;
  std::vector<Node*> stack;
  // Pushed last to first, so the stack pops them in order: roots A and B, with a under A, give A,
  // a, B.
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    order.emplace_back(n);
    for (size_t i = n->childCount(); i-- > 0;) stack.push_back(n->child(i));
  }
  for (auto& ref : order)
    if (ref) fn(*ref);
}

}  // namespace engine
