#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/KeyValueStore.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {

class Component;
class Node;

// The running engine: the scene, frame time, the routine scheduler, the store, and the
// class-wide state of the system's services. Exactly one exists at a time; a new engine per
// test gives every test a clean start.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();  // asserts that an engine exists
  static Engine* CurrentOrNull();

  Scene& scene() { return scene_; }
  RoutineScheduler& routines() { return routines_; }

  // One frame, in this order: advance time by dt × timeScale; Start of new components; the
  // Input hooks (pointer events); resumed routines (one-frame waits, then due timed waits);
  // the Late hooks; end-of-frame destruction; the Draw hooks.
  void Step(double dt);

  enum class Phase { Input, Late, Draw };
  int AddHook(Phase phase, std::function<void()> hook);
  void RemoveHook(int id);

  // The persistent key-value store; an in-memory one until SetStore is called.
  KeyValueStore& store();
  void SetStore(std::unique_ptr<KeyValueStore> store);

  // Class-wide state of type T: created on first use, destroyed with the engine (in reverse
  // order of creation).
  template <class T>
  T& Statics() {
    auto it = statics_.find(std::type_index(typeid(T)));
    if (it != statics_.end()) return *static_cast<T*>(it->second.get());
    auto owned = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
    T* raw = static_cast<T*>(owned.get());
    statics_.emplace(std::type_index(typeid(T)), owned);
    staticsOrder_.push_back(std::move(owned));
    return *raw;
  }

  // Frame time (see Time for the accessors the system uses).
  double time = 0;
  double deltaTime = 0;
  double unscaledDeltaTime = 0;
  float timeScale = 1;
  uint64_t frameCount = 0;
  int targetFrameRate = 60;

  // Asks for a frame as soon as the loop can run one: input was queued, the picture was lost,
  // a screenshot is wanted. Cleared when the next frame begins.
  void RequestFrame() { frameRequested_ = true; }
  // Asks for a frame to handle queued input (pointer, keys): the loop runs it as soon as the
  // floor between frames allows, instead of at the next tick of the frame rate.
  void RequestInputFrame() {
    frameRequested_ = true;
    inputPending_ = true;
  }
  // Whether input came since the last frame began.
  bool inputPending() const { return inputPending_; }
  // Real seconds until the engine next has work for a frame, so that a loop with nothing to do
  // can wait on the platform's events for that long: 0 when a frame is wanted now (a frame was
  // requested, components wait to start, routines wait for the next frame, nodes wait to be
  // freed, the scene changed since it was last drawn, a quit is pending); the frame time left
  // of the nearest timed wait, through timeScale; +infinity when nothing is pending at all.
  double SecondsUntilNextFrame() const;

  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Bookkeeping used by Node and Component.
  void QueueStart(Component* component);
  void QueueDestroy(Node* node);

 private:
  void RunStarts();
  void RunDestruction();
  void RunHooks(Phase phase);

  Scene scene_;
  RoutineScheduler routines_;
  std::unique_ptr<KeyValueStore> store_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> statics_;
  std::vector<std::shared_ptr<void>> staticsOrder_;
  struct Hook {
    int id;
    Phase phase;
    std::function<void()> fn;
  };
  std::vector<Hook> hooks_;
  int nextHookId_ = 1;
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<Ref<Node>> pendingDestroy_;
  bool quitRequested_ = false;
  bool frameRequested_ = true;
  bool inputPending_ = false;
};

}  // namespace engine
