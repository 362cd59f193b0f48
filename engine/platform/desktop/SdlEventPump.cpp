/*
 * Turns one SDL event at a time into engine input. Keys and typed text go straight to KeyInput,
 * while mouse and finger events pass through a replaceable sink that by default queues them in
 * PointerInput. The finger map carries touches from one event to the next: a finger-down adds an
 * entry, motion looks it up and finger-up removes it.
 */
#include "engine/platform/desktop/SdlEventPump.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/KeyInput.h"
#include "engine/input/PointerInput.h"
#include "engine/platform/desktop/SdlPlatform.h"
#include "engine/sdl/SdlApi.h"

namespace engine {

void SdlEventPump::ToPointerInput(PointerAction action, int pointerId, Vec2 pixel) {
  const auto kind = action == PointerAction::Down ? PointerEvent::Down
                    : action == PointerAction::Up ? PointerEvent::Up
                                                  : PointerEvent::Move;
  PointerInput::Enqueue(PointerEvent{pointerId, kind, pixel});
}

// Gives the pointer id of a finger, or -1 for an unknown one when `allocate` is false. With ids 1
// and 2 held and 1 lifted, the next new finger gets 1 again.
int SdlEventPump::TouchPointer(int64_t finger, bool allocate) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  if (!allocate) return -1;
  // The lowest id not held by another finger, so ids stay small and are reused.
  const auto taken = [this](int id) {
    return std::any_of(fingers_.begin(), fingers_.end(),
                       [id](const auto& entry) { return entry.second == id; });
  };
  int id = 1;
  while (taken(id)) ++id;
  fingers_[finger] = id;
  return id;
}

void SdlEventPump::Handle(const SDL_Event& event, Engine& engine, int windowWidth, int windowHeight) {
  auto emit = [this](PointerAction action, int id, Vec2 pixel) {
    // The sink may be empty; calling an empty std::function would throw, so the action is dropped
    // instead.
    if (pointerSink_) pointerSink_(action, id, pixel);
  };
  switch (event.type) {
    case SDL_QUIT: engine.RequestQuit(); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      KeyInput::Enqueue(KeyEvent{event.type == SDL_KEYDOWN ? KeyEvent::Down : KeyEvent::Up,
                                 SdlPlatform::KeyFromSdl(event.key.keysym.sym, event.key.keysym.scancode),
                                 SdlPlatform::ModifiersFromSdl(event.key.keysym.mod), event.key.repeat != 0});
      break;
    case SDL_TEXTINPUT: KeyInput::EnqueueText(event.text.text); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL can report a touch as a mouse event too. The finger cases below handle it, and taking
      // both would press twice.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      emit(event.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Down : PointerAction::Up, 0,
           Vec2{float(event.button.x), float(event.button.y)});
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      emit(PointerAction::Move, 0, Vec2{float(event.motion.x), float(event.motion.y)});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are normalised to the window.
      Vec2 pixel{event.tfinger.x * float(windowWidth), event.tfinger.y * float(windowHeight)};
      // Only a finger-down may allocate, so motion or up from a finger with no entry yields -1 and
      // is dropped.
      int id = TouchPointer(int64_t(event.tfinger.fingerId), event.type == SDL_FINGERDOWN);
      if (id < 0) break;
      if (event.type == SDL_FINGERDOWN)
        emit(PointerAction::Down, id, pixel);
      else if (event.type == SDL_FINGERMOTION)
        emit(PointerAction::Move, id, pixel);
      else {
        emit(PointerAction::Up, id, pixel);
        // Erased after the Up is sent, which frees the id for the next finger.
        fingers_.erase(int64_t(event.tfinger.fingerId));
      }
      break;
    }
    default: break;
  }
}

}  // namespace engine
