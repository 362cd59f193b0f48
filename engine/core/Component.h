#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {

class Node;
class Transform;

// Base of everything attached to a Node. Lifecycle, in the order an active node sees it:
//   Awake      once, when the component is first on a node that is active in the hierarchy
//   OnEnable   each time it becomes active in the hierarchy (right after Awake the first time)
//   Start      once, at the start of the first frame step after it became active
//   OnDisable  each time it stops being active (deactivation, or destruction while active)
//   OnDestroy  once, when the node is freed at the end of the frame (only if Awake ran)
// Components on a node that is not in a scene (a template) see none of these.
class Component : public Object {
 public:
  Component() = default;
  // Copies carry the fields of the derived class (see Clone) but no node, routines or state.
  Component(const Component&) : Object() {}
  Component& operator=(const Component&) = delete;
  ~Component() override;

  Node& node() const { return *node_; }
  Transform& transform() const;
  // Active in the hierarchy: the node is in a scene and it and all its ancestors are active.
  bool isActiveAndEnabled() const;

  // Runs the routine's first step at once, inside this call, up to its first wait. Returns an
  // empty handle (and logs an error) when the node is not active in the hierarchy.
  RoutineHandle StartRoutine(Routine routine);
  // Stops the routine; safe from inside the routine's own step. An empty or finished handle
  // does nothing.
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  // Deep copy for Instantiate. The default needs a copy constructor; see ComponentT.
  virtual std::unique_ptr<Component> Clone() const = 0;
  // The registered type name (for scene files and messages), "" when not registered.
  virtual const char* TypeName() const { return ""; }

 protected:
  // Tells whatever draws the scene that this component now looks different (a colour, a
  // sprite, a text), so the next frame draws it anew. Nothing while not on a node in a scene.
  void MarkLookChanged();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Node;
  friend class Engine;
  friend class RoutineScheduler;

  Node* node_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledState_ = false;  // OnEnable seen without a matching OnDisable
  bool startQueued_ = false;
  std::vector<std::shared_ptr<RoutineState>> routines_;
};

// Gives a component its Clone through its copy constructor:
//   class Spinner : public engine::ComponentT<Spinner> { ... };
//   class Button : public engine::ComponentT<Button, Widget> { ... };
template <class Derived, class Base = Component>
class ComponentT : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace engine
