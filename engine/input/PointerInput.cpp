/*
 * Buffers raw pointer events and dispatches them in the engine's Input phase. The queue, the set
 * of held pointers and the up listeners live in one state object kept by the current engine. Each
 * event updates the held set first, then goes to the event system, and a release or cancel ends at
 * the listeners.
 */
#include "engine/input/PointerInput.h"

#include <exception>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/EventSystem.h"

namespace engine {
namespace {

struct PointerInputState {
  std::vector<PointerEvent> queue;
  std::set<int> down;
  std::vector<std::pair<int, PointerInput::UpListener>> upListeners;
  int nextListenerId = 1;

  // Created on first use: from then on this engine takes the queue in its Input phase.
  PointerInputState() {
    Engine::Current().AddHook(Engine::Phase::Input, [] { PointerInput::ProcessQueued(); });
  }
};

PointerInputState& State() { return Engine::Current().Statics<PointerInputState>(); }

}  // namespace

void PointerInput::Enqueue(const PointerEvent& event) {
  State().queue.push_back(event);
  Engine::Current().RequestInputFrame();
}

size_t PointerInput::pendingCount() { return State().queue.size(); }

bool PointerInput::IsPointerDown(int pointerId) { return State().down.count(pointerId) != 0; }

int PointerInput::AddUpListener(UpListener listener) {
  auto& state = State();
  // Ids count up from 1 and are not reused on removal, so a stale id cannot remove a later
  // listener.
  int id = state.nextListenerId++;
  state.upListeners.emplace_back(id, std::move(listener));
  return id;
}

void PointerInput::RemoveUpListener(int id) {
  std::erase_if(State().upListeners, [id](const auto& entry) { return entry.first == id; });
}

void PointerInput::ProcessQueued() {
  auto& state = State();
  // Emptying the queue first lets handlers enqueue without invalidating this loop's iterators.
  std::vector<PointerEvent> events = std::exchange(state.queue, {});
  for (const PointerEvent& event : events) {
    if (event.kind == PointerEvent::Down) state.down.insert(event.pointerId);
    // Erased before dispatch, so during an Up's handlers IsPointerDown already returns false.
    if (event.kind == PointerEvent::Up || event.kind == PointerEvent::Cancel)
      state.down.erase(event.pointerId);
    // Looked up per event because a handler may disable the current system.
    if (EventSystem* system = EventSystem::current()) system->Process(event);
    if (event.kind == PointerEvent::Up || event.kind == PointerEvent::Cancel) {
      auto listeners = state.upListeners;  // a listener may add or remove listeners
      for (auto& [id, listener] : listeners) {
        try {
          listener(event);
        } catch (const std::exception& e) {
          Log::Error(std::string("Pointer up listener failed: ") + e.what());
        }
      }
    }
  }
}

}  // namespace engine
