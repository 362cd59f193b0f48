#pragma once

namespace engine {
class Node;
}

// The editor's arrangement for screens taller than wide (a phone or tablet held upright, a tall
// desktop window), one of those EditorArrangement chooses from. It moves and re-scales the nodes
// of the one editor template instead of switching to another template, so every control keeps its
// node path and its handler: the chart across the full width at the top with the slot tabs above
// it, the per-hand readout docked in a strip under the chart, and the controls in full-width rows
// below, the ones used most (undo, redo, reset) at the bottom where a thumb reaches.
class UprightArrangement {
 public:
  UprightArrangement() = delete;

  // The shortest side of every control upright, as a share of the screen's width: 150 of the
  // 1280 units across, which is 45.7 CSS px on a 390 px-wide phone.
  static constexpr float kControlShare = 150.0f / 1280.0f;

  // Whether the screen is taller than wide.
  static bool Upright();
  // Arranges the open editor under screenRoot, from the template's own layout, for the screen's
  // current (upright) size.
  static void Arrange(engine::Node& screenRoot);
};
