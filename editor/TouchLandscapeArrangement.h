#pragma once

namespace engine {
class Node;
}

// The editor on a small touch screen held sideways (a phone in landscape), one of the
// arrangements EditorArrangement chooses from. The template's layout is 16:9 and made for a
// mouse: on a phone's wider screen it leaves bands at both sides empty and draws its controls
// some 18 to 30 CSS px tall. This arrangement uses the whole width instead: the chart in the
// middle at the full height (less a strip under it for the docked readout), the slot tabs, the
// header's buttons, the suits, the equity controls and the history in rows on the left, and the
// live numbers with the three actions' mix controls as columns on the right, every control at
// least a finger's size. Like the upright arrangement it moves and re-scales the template's own
// nodes, so every control keeps its node path and its handler.
class TouchLandscapeArrangement {
 public:
  TouchLandscapeArrangement() = delete;

  // The least side of every control, in CSS px (touch guidelines ask 44 to 48), and the side
  // aimed at when the screen has the room.
  static constexpr float kLeastControlCss = 44, kControlCss = 46;

  // Whether the screen is a touch screen held sideways on which the template's controls would
  // be drawn smaller than a finger (its flattest controls are 34 of the 720 units of height).
  static bool Suits();
  // Arranges the open editor under screenRoot, from the template's own layout.
  static void Arrange(engine::Node& screenRoot);
};
