#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

// A named node of the scene graph. Parents own their children; the Scene owns the roots; a
// node outside any scene (a template from a resource file) is owned by whoever made it.
class Node : public Object {
 public:
  explicit Node(std::string name = "Node");
  ~Node() override;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // A node in no scene, for templates and tests.
  static std::unique_ptr<Node> CreateDetached(std::string name);

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  Node* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  Node* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }

  // Creates a child at the end of the children.
  Node* AddChild(std::string name);
  // Takes ownership of a detached tree and appends it as the last child.
  Node* AdoptChild(std::unique_ptr<Node> child);
  // Moves this node under newParent (nullptr: a scene root). With worldPositionStays the world
  // position, rotation and scale are kept; otherwise the local values are.
  void SetParent(Node* newParent, bool worldPositionStays = false);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool keepAcrossSceneLoads() const { return keepAcrossLoads_; }
  void SetKeepAcrossSceneLoads(bool keep) { keepAcrossLoads_ = keep; }

  // Marked by Destroy and waiting to be freed at the end of the frame.
  bool isDestroyed() const { return destroyed_; }
  Scene* scene() const { return scene_; }
  std::string Path() const;  // "root/child/…"

  // Resolves "a/b/c" by child names from this node (first match at each step).
  Node* Find(std::string_view path) const;

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    AttachComponent(std::move(owned));
    return raw;
  }
  Component* AttachComponent(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // What changed here since whatever draws the scene last looked, so that it can redraw what
  // changed without walking the rest. A change of the transform or of activation affects the
  // whole subtree; a change of how one of this node's components looks affects this node alone.
  // Marking a node also marks every ancestor as having a marked descendant, stopping at one that
  // is marked already (its ancestors are then marked too), so a frame in which nothing changed
  // finds every root unmarked. Changes that add, remove or reorder nodes or components mark the
  // scene instead (Scene::MarkStructureChanged). The drawing keeps its own bookkeeping in
  // `slots` and clears the marks when it has caught up.
  struct DrawMarks {
    bool subtree = false;
    bool own = false;
    bool descendant = false;
    bool any() const { return subtree || own || descendant; }
  };
  struct DrawSlots {
    uint32_t first = 0;  // this node's first draw entry
    uint32_t own = 0;    // entries of its own components, which come first
    uint32_t end = 0;    // one past the last entry of its subtree
  };
  DrawMarks drawMarks;
  DrawSlots drawSlots;
  void MarkSubtreeChanged();
  void MarkLookChanged();

 private:
  friend class Scene;
  friend class Engine;
  friend class Component;
  friend Node* Instantiate(const Node&, Node*, bool);
  friend void Destroy(Node*);

  std::unique_ptr<Node> DetachFromParent();
  void SetSceneRecursive(Scene* scene);
  // Sets one of this node's draw marks and the descendant mark of its ancestors.
  void MarkForDrawing(bool DrawMarks::*mark);
  // Brings components in line with activeInHierarchy after any change that can alter it.
  void RefreshActivation(bool wasActive);
  void Activate();
  void Deactivate();
  void CopyInto(Node& target) const;

  std::string name_;
  Node* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Transform transform_{*this};
  bool activeSelf_ = true;
  bool keepAcrossLoads_ = false;
  bool destroyed_ = false;
  int layer_ = 0;
};

// Deep copy of a tree with its components; the copy keeps the names. The copy goes under
// parent (nullptr: a new scene root). With worldPositionStays the copy takes the original's
// world position, rotation and scale; otherwise its local ones. A copy of an active original
// is active and its components get Awake and OnEnable inside this call.
Node* Instantiate(const Node& original, Node* parent = nullptr, bool worldPositionStays = false);

// Marks the node and its subtree; they are detached and freed at the end of the frame.
void Destroy(Node* node);

}  // namespace engine
