/*
 * Keeps a tree of owned nodes and wakes or silences their components as nodes join a scene, move
 * or are switched on and off. SetParent and SetActive note activeInHierarchy first, change the
 * links or the flag, then hand the old answer to RefreshActivation, which runs Activate or
 * Deactivate down the subtree if the answer flipped. Those walks call component code that may free
 * or move nodes, so they hold Refs and check again after callbacks. Changes to the tree also mark
 * the scene or its nodes for redrawing.
 */
#include "engine/core/Node.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
  // Children first, then components: a component's destructor may still look at its node.
  children_.clear();
  components_.clear();
}

std::unique_ptr<Node> Node::CreateDetached(std::string name) {
  return std::make_unique<Node>(std::move(name));
}

bool Node::activeInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->activeSelf_) return false;
  return scene_ != nullptr;
}

std::string Node::Path() const {
  std::string path = name_;
  for (const Node* n = parent_; n; n = n->parent_) path = n->name_ + "/" + path;
  return path;
}

// Empty parts are skipped, so "/a//b/" resolves like "a/b", and an empty path gives this node
// itself. The first child with a matching name is final: a miss further down does not go back to
// try a sibling of the same name.
Node* Node::Find(std::string_view path) const {
  const Node* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Node* next = nullptr;
    for (auto& c : current->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Node*>(current);
}

Node* Node::AddChild(std::string name) { return AdoptChild(std::make_unique<Node>(std::move(name))); }

void Node::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->SetSceneRecursive(scene);
}

// `mark` selects the flag to set. With b and c under a, and a under root, marking b sets the
// descendant flag on a and root; marking c then stops at a.
void Node::MarkForDrawing(bool DrawMarks::*mark) {
  if (!scene_ || drawMarks.*mark) return;
  drawMarks.*mark = true;
  for (Node* p = parent_; p && !p->drawMarks.descendant; p = p->parent_) p->drawMarks.descendant = true;
}

void Node::MarkSubtreeChanged() { MarkForDrawing(&DrawMarks::subtree); }

void Node::MarkLookChanged() { MarkForDrawing(&DrawMarks::own); }

Node* Node::AdoptChild(std::unique_ptr<Node> child) {
  assert(child && !child->parent_ && !child->scene_);
  if (scene_) scene_->MarkStructureChanged();
  Node* raw = child.get();
  raw->parent_ = this;
  raw->transform_.MarkWorldStale();
  raw->SetSceneRecursive(scene_);
  children_.push_back(std::move(child));
  // False is the right old state, since a tree in no scene is inactive. This comes last because
  // activeInHierarchy needs the parent and scene set, and Awake may look at the parent's children.
  raw->RefreshActivation(false);
  return raw;
}

// Hands ownership to the caller, or gives null when the node has neither parent nor scene. Under a
// parent, scene_ keeps its old value, so the caller must set it next.
std::unique_ptr<Node> Node::DetachFromParent() {
  if (scene_) scene_->MarkStructureChanged();
  std::unique_ptr<Node> owned;
  if (parent_) {
    auto& list = parent_->children_;
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->get() == this) {
        owned = std::move(*it);
        list.erase(it);
        break;
      }
  } else if (scene_) {
    owned = scene_->Detach(this);
  }
  parent_ = nullptr;
  transform_.MarkWorldStale();
  return owned;
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (Node* p = newParent; p; p = p->parent_) assert(p != this && "SetParent would make a cycle");
  assert((parent_ || scene_) && "a detached root is owned by its creator; use AdoptChild");
  Mat4 world;
  Quat worldRotation;
  Vec3 worldScale;
  // World values must be read while the old ancestors are still linked; after the detach they
  // would be computed without them.
  if (worldPositionStays) {
    world = transform_.LocalToWorld();
    worldRotation = transform_.rotation();
    worldScale = transform_.lossyScale();
  }
  // Moving between two active parents gives true before and after, so no component sees OnDisable
  // or OnEnable.
  bool wasActive = activeInHierarchy();
  Scene* scene = scene_;
  std::unique_ptr<Node> owned = DetachFromParent();
  if (newParent) {
    parent_ = newParent;
    transform_.MarkWorldStale();
    SetSceneRecursive(newParent->scene_);
    if (scene_) scene_->MarkStructureChanged();
    newParent->children_.push_back(std::move(owned));
  } else {
    scene->Insert(std::move(owned));
  }
  if (worldPositionStays) {
    transform_.SetPosition(world.Translation());
    transform_.SetRotation(worldRotation);
    // Local scale is world scale divided by the parent's, per axis: world 6 under parent 2 gives
    // 3. A parent axis of 0 gives 0 rather than a division by zero.
    Vec3 parentScale = parent_ ? parent_->transform_.lossyScale() : Vec3{1, 1, 1};
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    transform_.SetLocalScale({div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y),
                              div(worldScale.z, parentScale.z)});
  }
  RefreshActivation(wasActive);
}

// Under an inactive ancestor the node is inactive before and after, so the flag changes but no
// callback runs until that ancestor is activated.
void Node::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool wasActive = activeInHierarchy();
  activeSelf_ = active;
  MarkSubtreeChanged();
  RefreshActivation(wasActive);
}

void Node::RefreshActivation(bool wasActive) {
  bool now = activeInHierarchy();
  if (wasActive && !now) Deactivate();
  if (!wasActive && now) Activate();
}

void Node::Activate() {
  Ref<Node> self(this);
  // Index loops: a callback may add components or children while we walk.
  for (size_t i = 0; i < components_.size() && self; ++i) {
    Component* c = components_[i].get();
    Ref<Component> ref(c);
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    // Awake may have freed the component or the node, or switched the node off; going on would
    // touch freed memory or enable a component on an inactive node.
    if (!ref || !self || !activeInHierarchy()) return;
    if (!c->enabledState_) {
      c->enabledState_ = true;
      c->OnEnable();
    }
    if (ref && !c->started_ && !c->startQueued_) {
      c->startQueued_ = true;
      Engine::Current().QueueStart(c);
    }
  }
  // A snapshot of weak references, as callbacks may add, move or free children. A child that was
  // freed, moved elsewhere or turned off meanwhile is skipped.
  std::vector<Ref<Node>> kids;
  kids.reserve(children_.size());
  for (auto& c : children_) kids.emplace_back(c.get());
  for (auto& k : kids)
    if (k && k->parent_ == this && k->activeSelf_ && activeInHierarchy()) k->Activate();
}

void Node::Deactivate() {
  Ref<Node> self(this);
  for (size_t i = 0; i < components_.size() && self; ++i) {
    Component* c = components_[i].get();
    if (c->enabledState_) {
      c->enabledState_ = false;
      Ref<Component> ref(c);
      c->OnDisable();
      if (ref) c->StopAllRoutines();
    }
  }
  std::vector<Ref<Node>> kids;
  kids.reserve(children_.size());
  for (auto& c : children_) kids.emplace_back(c.get());
  for (auto& k : kids)
    if (k && k->parent_ == this && k->activeSelf_) k->Deactivate();
}

Component* Node::AttachComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->node_ = this;
  components_.push_back(std::move(component));
  if (scene_) scene_->MarkStructureChanged();
  if (activeInHierarchy()) {
    Ref<Component> ref(raw);
    raw->awoken_ = true;
    raw->Awake();
    if (ref && activeInHierarchy() && !raw->enabledState_) {
      raw->enabledState_ = true;
      raw->OnEnable();
    }
    if (ref && !raw->started_ && !raw->startQueued_) {
      raw->startQueued_ = true;
      Engine::Current().QueueStart(raw);
    }
  }
  return raw;
}

// Expects a fresh, detached target: its world matrix is still stale, so local values can be
// written without marking, and with no scene the cloned components are not woken.
void Node::CopyInto(Node& target) const {
  target.activeSelf_ = activeSelf_;
  target.layer_ = layer_;
  target.transform_.localPosition_ = transform_.localPosition_;
  target.transform_.localScale_ = transform_.localScale_;
  target.transform_.localRotation_ = transform_.localRotation_;
  for (auto& c : components_) {
    auto copy = c->Clone();
    copy->node_ = &target;
    target.components_.push_back(std::move(copy));
  }
  for (auto& child : children_) {
    auto copy = std::make_unique<Node>(child->name_);
    copy->parent_ = &target;
    child->CopyInto(*copy);
    target.children_.push_back(std::move(copy));
  }
}

Node* Instantiate(const Node& original, Node* parent, bool worldPositionStays) {
  auto copy = std::make_unique<Node>(original.name_);
  original.CopyInto(*copy);
  Node* raw = copy.get();
  // Attach without activation first so that the copy has its final transform before its
  // components wake up.
  bool active = raw->activeSelf_;
  raw->activeSelf_ = false;
  if (parent) {
    raw->parent_ = parent;
    raw->transform_.MarkWorldStale();
    raw->SetSceneRecursive(parent->scene_);
    if (parent->scene_) parent->scene_->MarkStructureChanged();
    parent->children_.push_back(std::move(copy));
  } else {
    Engine::Current().scene().Insert(std::move(copy));
  }
  if (worldPositionStays && original.scene_) {
    raw->transform_.SetPosition(original.transform_.position());
    raw->transform_.SetRotation(original.transform_.rotation());
    Vec3 ws = original.transform_.lossyScale();
    Vec3 ps = parent ? parent->transform_.lossyScale() : Vec3{1, 1, 1};
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    raw->transform_.SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
  }
  if (active) raw->SetActive(true);
  return raw;
}

void Destroy(Node* node) {
  if (!node || node->destroyed_) return;
  // A destroyed node is no longer drawn, from this moment on.
  if (node->scene_) node->scene_->MarkStructureChanged();
  std::vector<Node*> stack{node};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    n->destroyed_ = true;
    for (auto& c : n->children_) stack.push_back(c.get());
  }
  // Only the top node is queued, since it owns its descendants and they go with it. The destroyed_
  // check at the start keeps a second call from queuing it again.
  Engine::Current().QueueDestroy(node);
}

}  // namespace engine
