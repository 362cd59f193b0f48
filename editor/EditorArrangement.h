#pragma once

namespace engine {
class Node;
}

// Chooses how the open editor is laid out for the screen it is on, and follows the screen when it
// changes (a phone turned, a window resized): upright on a screen taller than wide; on a small
// touch screen held sideways, the arrangement that uses the whole width for finger-sized
// controls; and otherwise the template's own layout, exactly. Every arrangement moves and
// re-scales the template's own nodes, so script targets and handlers stay the same, and nothing
// of the editor's state (the slot, the paint tool, a stroke) lives in them, so a change keeps
// all of it.
class EditorArrangement {
 public:
  EditorArrangement() = delete;

  // Arranges the editor under screenRoot for the screen's current size, from the template's own
  // layout. Also starts following size changes (once per engine).
  static void Apply(engine::Node& screenRoot);
};
