#pragma once

#include <optional>

#include "engine/core/Math.h"

// The editor's mistake map: while it is on, every cell of the chart is coloured by the share of
// wrong drill answers for its hand in the slot on screen (green for none, through amber, to red
// for all; a dark grey for a hand never answered or painted differently since), with a key in
// the strip under the action band. The toggle stays as it was across slot changes and visits
// to the drill.
class MistakeMap {
 public:
  MistakeMap() = delete;

  // Node paths: the overlay in each cell, the toggle and the key on the editor screen.
  static constexpr const char* kCellOverlay = "Mistake";
  static constexpr const char* kToggleTarget = "Mistakes/ClickTarget";
  static constexpr const char* kToggleSelected = "Mistakes/Selected";
  static constexpr const char* kToggleText = "Mistakes/Text";
  static constexpr const char* kLegend = "MistakeLegend";
  static constexpr const char* kLegendTitle = "MistakeLegend/Title";
  static constexpr const char* kLegendNone = "MistakeLegend/None";

  static bool& on();
  static void Toggle();
  // Draws the map (or takes it away) on the open editor from the slot's stored drill record.
  static void Refresh();
  // The colour of a hand with this share of wrong answers, or of one never answered.
  static engine::Color ColourFor(std::optional<double> wrongShare);
};
