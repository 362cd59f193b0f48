#pragma once

#include <cstddef>
#include <functional>

#include "engine/input/PointerEvent.h"

namespace engine {

// The one queue of raw pointer events of the running engine. Backends, the script runner and
// tests all enqueue here; the engine's Input phase takes the queue in order, every event on its
// own (a fast swipe's intermediate positions are never merged), and for each event:
//   1. updates whether the pointer is down,
//   2. hands it to the current EventSystem, if one is enabled (hover, press, release, click),
//   3. calls the up listeners for an Up or a Cancel.
// Events enqueued while the queue is being processed wait for the next frame.
class PointerInput {
 public:
  PointerInput() = delete;

  static void Enqueue(const PointerEvent& event);
  static size_t pendingCount();

  // Whether the pointer is down, as of the events processed so far.
  static bool IsPointerDown(int pointerId);

  // Observes every raw Up and Cancel, after the EventSystem has dispatched it. Unlike the
  // guarded release of the click events, these are never dropped: a painter that must end its
  // stroke when the finger lifts listens here. Returns an id for RemoveUpListener. A listener
  // may remove itself or add others; changes apply from the next event.
  using UpListener = std::function<void(const PointerEvent&)>;
  static int AddUpListener(UpListener listener);
  static void RemoveUpListener(int id);

  // Runs the queued events now (the Input phase calls this once per frame).
  static void ProcessQueued();
};

}  // namespace engine
