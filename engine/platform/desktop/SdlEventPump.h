#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "engine/core/Math.h"

union SDL_Event;

namespace engine {

class Engine;

// Turns SDL's input events into the engine's: mouse and touch into pointer actions, keys and
// typed text into KeyInput events, and a quit request into Engine::RequestQuit. Window events
// are the backend's own (it owns the window).
class SdlEventPump {
 public:
  enum class PointerAction { Down, Move, Up };
  // Pointer 0 is the mouse; touches get ids from 1, each finger its own for as long as it is
  // down. Positions are window pixels, origin top-left.
  using PointerSink = std::function<void(PointerAction action, int pointerId, Vec2 pixel)>;

  // Where pointer actions go; by default into the engine's pointer queue (PointerInput), the one
  // queue the event system reads. Tests may watch the raw actions instead.
  void SetPointerSink(PointerSink sink) { pointerSink_ = std::move(sink); }
  static void ToPointerInput(PointerAction action, int pointerId, Vec2 pixel);

  // Handles one event; a touch position is scaled by the window's size in pixels.
  void Handle(const SDL_Event& event, Engine& engine, int windowWidth, int windowHeight);

 private:
  int TouchPointer(int64_t finger, bool allocate);

  PointerSink pointerSink_ = &SdlEventPump::ToPointerInput;
  std::map<int64_t, int> fingers_;
};

}  // namespace engine
