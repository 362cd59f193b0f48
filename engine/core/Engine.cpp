/*
 * Runs the engine's frames and holds the state they share, reachable through one current instance.
 * Starts and destructions are only queued when asked for; Step drains both queues at fixed points
 * among the hook phases and the routines. Between frames, the same queues and the request flags
 * decide how long a loop may wait.
 */
#include "engine/core/Engine.h"

#include <cassert>
#include <cmath>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/store/MemoryKeyValueStore.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine() {
  assert(!g_current && "only one engine at a time");
  g_current = this;
}

Engine::~Engine() {
  // Nothing is torn down through the lifecycle at exit: nodes are freed without OnDisable or
  // OnDestroy, then the class-wide state goes, newest first.
  scene_.roots_.clear();
  while (!staticsOrder_.empty()) {
    auto last = std::move(staticsOrder_.back());
    staticsOrder_.pop_back();
    for (auto it = statics_.begin(); it != statics_.end(); ++it)
      if (it->second == last) {
        statics_.erase(it);
        break;
      }
    // The last reference goes here, after both containers dropped theirs, so a destructor runs
    // while the hooks, the store and Current() still work.
    last.reset();
  }
  hooks_.clear();
  store_.reset();
  g_current = nullptr;
}

Engine& Engine::Current() {
  assert(g_current && "no engine is running");
  return *g_current;
}

Engine* Engine::CurrentOrNull() { return g_current; }

KeyValueStore& Engine::store() {
  if (!store_) store_ = std::make_unique<MemoryKeyValueStore>();
  return *store_;
}

void Engine::SetStore(std::unique_ptr<KeyValueStore> store) { store_ = std::move(store); }

int Engine::AddHook(Phase phase, std::function<void()> hook) {
  int id = nextHookId_++;
  hooks_.push_back({id, phase, std::move(hook)});
  return id;
}

void Engine::RemoveHook(int id) {
  std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void Engine::RunHooks(Phase phase) {
  // Copy: a hook may add or remove hooks.
  std::vector<std::function<void()>> due;
  // A hook removed by an earlier one of the same phase still runs this time; one added waits for
  // the phase's next run.
  for (auto& h : hooks_)
    if (h.phase == phase) due.push_back(h.fn);
  for (auto& fn : due) fn();
}

void Engine::QueueStart(Component* component) { pendingStarts_.emplace_back(component); }

void Engine::QueueDestroy(Node* node) { pendingDestroy_.emplace_back(node); }

void Engine::RunStarts() {
  // Taking the queue first keeps the loop valid when a Start queues more components; those start
  // next frame.
  auto pending = std::move(pendingStarts_);
  pendingStarts_.clear();
  for (auto& ref : pending) {
    Component* c = ref.get();
    if (!c || c->started_) continue;
    if (!c->isActiveAndEnabled()) {
      // Start waits until the component is active again.
      c->startQueued_ = false;
      continue;
    }
    c->started_ = true;
    c->startQueued_ = false;
    c->Start();
  }
}

void Engine::RunDestruction() {
  // Destroy calls made by OnDisable/OnDestroy below are handled in the same pass.
  while (!pendingDestroy_.empty()) {
    auto pending = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& ref : pending) {
      Node* node = ref.get();
      if (!node) continue;
      if (node->activeInHierarchy()) node->Deactivate();
      // Deactivate may run code that frees the node, so the reference is checked again, as it is
      // after OnDestroy.
      if (!ref) continue;
      // OnDestroy for every component that woke up, children first.
      std::vector<Ref<Component>> doomed;
      std::vector<Node*> stack{node};
      while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        for (auto& c : n->components_)
          if (c->awoken_) doomed.emplace_back(c.get());
        for (auto& child : n->children_) stack.push_back(child.get());
      }
      // The walk lists parents before children, so reading it backwards reverses that: A with
      // children B and C is listed A, C, B and destroyed B, C, A.
      for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        if (*it) (*it)->OnDestroy();
      if (!ref) continue;
      std::unique_ptr<Node> owned = node->DetachFromParent();
      owned.reset();
    }
  }
}

double Engine::SecondsUntilNextFrame() const {
  if (frameRequested_ || quitRequested_ || !pendingStarts_.empty() || !pendingDestroy_.empty() ||
      scene_.drawChangesPending())
    return 0;
  const double frameSeconds = routines_.SecondsUntilDue(time);
  if (frameSeconds <= 0) return 0;
  // With timeScale at 0 or below, frame time never reaches a timed wait, so only an event can
  // bring work.
  if (std::isinf(frameSeconds) || !(timeScale > 0)) return std::numeric_limits<double>::infinity();
  // Frame time to real time: 0.5 s left at timeScale 2 is 0.25 s of waiting.
  return frameSeconds / double(timeScale);
}

void Engine::Step(double dt) {
  // Cleared before any callback runs, so a request made during this frame counts for the next.
  frameRequested_ = false;
  inputPending_ = false;
  unscaledDeltaTime = dt;
  deltaTime = dt * timeScale;
  time += deltaTime;
  ++frameCount;
  RunStarts();
  RunHooks(Phase::Input);
  routines_.ResumeDue(frameCount, time);
  RunHooks(Phase::Late);
  RunDestruction();
  RunHooks(Phase::Draw);
}

}  // namespace engine
