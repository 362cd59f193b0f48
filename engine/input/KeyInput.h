#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/input/Key.h"

namespace engine {

// The one queue of keyboard input of the running engine: key presses and releases, and the
// text typed (already composed by the system's input method, so "é" or "日本" arrive whole).
// Backends, the script runner and tests enqueue here; the engine's Input phase hands the queue,
// in order, to the listeners. Events enqueued while the queue is being processed wait for the
// next frame.
//
// Listeners are asked newest first, and the first that returns true takes the event: a popup
// that opens over a screen adds its listener after the screen's, so its Escape is not also the
// screen's. A listener may add or remove listeners; changes apply from the next event.
class KeyInput {
 public:
  KeyInput() = delete;

  static void Enqueue(const KeyEvent& event);
  static void EnqueueText(std::string utf8);
  // A press and its release, as a quick tap of the chord.
  static void EnqueueChord(const KeyChord& chord);
  static size_t pendingCount();

  using KeyListener = std::function<bool(const KeyEvent&)>;
  using TextListener = std::function<bool(std::string_view utf8)>;
  // Return an id for RemoveListener.
  static int AddKeyListener(KeyListener listener);
  static int AddTextListener(TextListener listener);
  static void RemoveListener(int id);

  // Runs the queued events now (the Input phase calls this once per frame).
  static void ProcessQueued();
};

}  // namespace engine
