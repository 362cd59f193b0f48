#include "engine/input/KeyInput.h"

#include <exception>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct KeyInputState {
  std::vector<std::variant<KeyEvent, std::string>> queue;
  struct Listener {
    int id;
    KeyInput::KeyListener key;
    KeyInput::TextListener text;
  };
  std::vector<Listener> listeners;
  int nextId = 1;

  // Created on first use: from then on this engine takes the queue in its Input phase.
  KeyInputState() {
    Engine::Current().AddHook(Engine::Phase::Input, [] { KeyInput::ProcessQueued(); });
  }
};

KeyInputState& State() { return Engine::Current().Statics<KeyInputState>(); }

// Asks the listeners, newest first, until one takes the event. An exception is logged and
// counts as not taken, so one faulty listener does not swallow the keyboard.
template <class Ask>
void Offer(const std::vector<KeyInputState::Listener>& listeners, Ask ask) {
  for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
    try {
      if (ask(*it)) return;
    } catch (const std::exception& e) {
      Log::Error(std::string("Key listener failed: ") + e.what());
    }
  }
}

}  // namespace

// A queued event asks for a frame, as a pointer event does: the loop sleeps while nothing is
// due, and a key pressed then would otherwise wait for the next mouse move to be handled.
void KeyInput::Enqueue(const KeyEvent& event) {
  State().queue.emplace_back(event);
  Engine::Current().RequestInputFrame();
}

void KeyInput::EnqueueText(std::string utf8) {
  if (utf8.empty()) return;
  State().queue.emplace_back(std::move(utf8));
  Engine::Current().RequestInputFrame();
}

void KeyInput::EnqueueChord(const KeyChord& chord) {
  Enqueue(KeyEvent{KeyEvent::Down, chord.key, chord.modifiers});
  Enqueue(KeyEvent{KeyEvent::Up, chord.key, chord.modifiers});
}

size_t KeyInput::pendingCount() { return State().queue.size(); }

int KeyInput::AddKeyListener(KeyListener listener) {
  auto& state = State();
  const int id = state.nextId++;
  state.listeners.push_back({id, std::move(listener), nullptr});
  return id;
}

int KeyInput::AddTextListener(TextListener listener) {
  auto& state = State();
  const int id = state.nextId++;
  state.listeners.push_back({id, nullptr, std::move(listener)});
  return id;
}

void KeyInput::RemoveListener(int id) {
  std::erase_if(State().listeners, [id](const auto& listener) { return listener.id == id; });
}

void KeyInput::ProcessQueued() {
  auto& state = State();
  auto events = std::exchange(state.queue, {});
  for (const auto& event : events) {
    const auto listeners = state.listeners;  // a listener may add or remove listeners
    if (const auto* key = std::get_if<KeyEvent>(&event)) {
      Offer(listeners, [key](const KeyInputState::Listener& l) { return l.key && l.key(*key); });
    } else {
      const std::string& text = std::get<std::string>(event);
      Offer(listeners, [&text](const KeyInputState::Listener& l) { return l.text && l.text(text); });
    }
  }
}

}  // namespace engine
