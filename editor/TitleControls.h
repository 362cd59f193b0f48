#pragma once

#include <cstdint>

#include "engine/core/Node.h"

// The editor screen's controls around the chart, on the screen's node tree (TitlePaths): the
// percentage buttons and mix displays, the suit and out-of-range toggles, Undo, Redo and Reset,
// the slot tabs, the header's buttons and the screen's captions. Layout_Title owns the slot and
// its history; this wires the controls to its operations and shows its state on them.
class TitleControls {
 public:
  TitleControls() = delete;

  // Registers the handler of every control but the chart cells. The handlers run while the
  // screen is open; they reach it through Layout_Title::self(), which a handler that fires
  // after the screen was replaced finds empty.
  static void Wire(engine::Node& root);
  // The labels and the template's captions in the language: Japanese or English.
  static void Word(engine::Node& root, bool japanese);
  // The paint tool's mix, suits and mode, and which tab is selected.
  static void ShowTool(engine::Node& root, int32_t selectedRangeNumber);
  // Undo and Redo look pressable only when there is something to undo or redo.
  static void ShowHistory(engine::Node& root, bool canUndo, bool canRedo);
};
