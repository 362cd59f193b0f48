#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node;

// The live scene: owns the root nodes in order.
class Scene {
 public:
  Scene() = default;
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Node* CreateRoot(std::string name);
  Node* AdoptRoot(std::unique_ptr<Node> root);
  Node* FindRoot(std::string_view name) const;
  // "Root/child/…" from the roots.
  Node* Find(std::string_view path) const;
  size_t rootCount() const { return roots_.size(); }
  Node* root(size_t index) const;
  // Destroys every root that is not kept across scene loads (freed at the end of the frame).
  void UnloadRoots();

  // Calls fn for every node depth first, parents before children, in tree order, over a
  // snapshot so that fn may change the tree.
  void ForEachNode(const std::function<void(Node&)>& fn) const;

  // Nodes or components were added, removed or reordered somewhere in the scene (see
  // Node::DrawMarks for the changes marked on nodes). Whatever draws the scene clears it once it
  // has rebuilt what it draws.
  void MarkStructureChanged() { structureChanged_ = true; }
  bool structureChanged() const { return structureChanged_; }
  void ClearStructureChanged() { structureChanged_ = false; }
  // Something draws the scene at every frame (the RenderSystem does) and clears the marks.
  void SetDrawn(bool drawn) { drawn_ = drawn; }
  // True when the scene is drawn and something was marked that the drawing has not yet caught
  // up with, so the next frame has a change to show.
  bool drawChangesPending() const;

 private:
  friend class Node;
  friend class Engine;
  friend Node* Instantiate(const Node&, Node*, bool);
  std::unique_ptr<Node> Detach(Node* root);
  void Insert(std::unique_ptr<Node> root);
  std::vector<std::unique_ptr<Node>> roots_;
  bool structureChanged_ = true;
  bool drawn_ = false;
};

}  // namespace engine
