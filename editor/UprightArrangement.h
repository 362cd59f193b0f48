#pragma once

namespace engine {
class Node;
}

// The editor's second arrangement, for screens taller than wide (a phone or tablet held
// upright, a tall desktop window). It moves and re-scales the nodes of the one editor template
// instead of switching to another template, so every control keeps its node path and its
// handler: the chart across the full width at the top with the slot tabs above it, the
// per-hand readout docked in a strip under the chart, and the controls in full-width rows
// below, the ones used most (undo, redo, reset) at the bottom where a thumb reaches.
//
// Every node it touches has its template position, scale and visibility recorded first and put
// back before each new arrangement, so turning the screen back to landscape gives exactly the
// landscape layout again. Nothing of the editor's state (the slot, the paint tool, a stroke)
// lives in these nodes, so a turn keeps all of it.
class UprightArrangement {
 public:
  UprightArrangement() = delete;

  // The shortest side of every control upright, as a share of the screen's width: 150 of the
  // 1280 units across, which is 45.7 CSS px on a 390 px-wide phone.
  static constexpr float kControlShare = 150.0f / 1280.0f;

  // Whether the screen is taller than wide.
  static bool Upright();
  // Arranges the open editor under screenRoot for the screen's current size: upright or the
  // template's own landscape layout. Also starts following size changes (once per engine).
  static void Apply(engine::Node& screenRoot);
};
