#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

class CellController;
namespace engine {
class Node;
}

// The readout of one hand: its name, its totals per action (weighted combos), a note (out of
// range, the hand's equity) and its combos' mixes, folded into one or two lines. It shows the
// hand under the mouse, and on a touch screen (no hover) the cell last pressed. It is docked in
// a strip of its own beside the chart, so it covers no cell whatever the pointer does, and it
// takes no pointer input. The screen's template puts it in the strip under the action band; an
// arrangement with another shape docks it elsewhere with Dock.
class HandReadout {
 public:
  HandReadout() = delete;

  // The readout's template has this many lines of mixes.
  static constexpr int kMixLines = 2;
  // The template's size in design units at scale 1, in one row.
  static constexpr float kWidth = 1272, kHeight = 28;
  // The size in two rows: the hand, totals and note above, the mixes under them.
  static constexpr float kStackedWidth = 760, kStackedHeight = 56;
  // The size in three rows, for a narrow place (a phone held upright): the hand and totals, the
  // mixes, then the note.
  static constexpr float kColumnWidth = 440, kColumnHeight = 70;

  struct Content {
    std::string hand;
    // "" or, for a hand marked out of range, a note saying so (its mixes are kept, not drawn).
    std::string note;
    // Raise, Call, Fold: "Raise 3.5" (Japanese: "レイズ 3.5").
    std::array<std::string, 3> totals;
    // One line per combo in strip order: "AsKh  R 50 · C 25 · F 25".
    std::vector<std::string> combos;
    // The same facts folded, at most kMixLines lines: combos that share a mix are counted
    // ("12× R 50 · C 25 · F 25") and a mix held by only a few combos names them
    // ("AsKs AhKh  R 100 · C 0 · F 0").
    std::vector<std::string> mixes;
  };

  // What the readout says about the cell.
  static Content Describe(const CellController& cell, bool japanese);
  // Folds one mix per combo (the combo's name, the mix's text) into at most kMixLines lines.
  static std::vector<std::string> FoldMixes(const std::vector<std::pair<std::string, std::string>>& combos);
  // A frequency as a percentage with at most one decimal: "50", "33.3", "0".
  static std::string Percent(float frequency);

  // The screen opened: the readout is found under screenRoot and hidden, it goes back to the
  // template's dock, and every cell's hit area reports the pointer coming and going.
  static void Attach(engine::Node& screenRoot, const std::vector<engine::Ref<CellController>>& cells);
  // The readout shows the cell, drawn once this frame's input and routines are done.
  static void Show(CellController& cell);
  static void Hide();
  // The hand on the readout changed (paint, undo, a load) or the language did: draws it again.
  static void Refresh();
  // The stored language changed: the readout's words follow.
  static void SetLanguage(bool japanese);
  // A stroke began or ended. The readout covers nothing, so it follows the stroke: it shows
  // the hand under the pointer as the stroke paints it.
  static void StrokeStarted();
  static void StrokeEnded();
  // Called when a pointer leaves a cell's hit area. The mouse takes the readout with it; a
  // finger that lifts leaves the readout on the cell it pressed.
  static void PointerLeft(CellController& cell, int pointerId);

  // The cell on the readout, or null when it is hidden.
  static CellController* shown();

  // A place of its own for the readout, in the screen's units from its top-left corner: the
  // strip under the chart in the upright arrangement. The readout is laid out in one row or, when
  // that fits the area better, in two (the mixes under the rest), scaled to fit, and stays there
  // whichever cell it describes. Undocked (nullopt) it goes back to the template's strip under
  // the action band.
  struct DockArea {
    float left = 0, top = 0, width = 0, height = 0;
  };
  static void Dock(std::optional<DockArea> area);

 private:
  // Asks for the readout to be drawn in this frame's late phase (or the next frame's, when asked
  // outside a frame).
  static void DrawLater();
  static void Draw(CellController& cell);
  // Puts the totals where the longest of each fits, for the current language and the shape
  // drawn (column is the three-row one); does nothing while neither has changed.
  static void PlaceTotals(engine::Node& readout, bool column);
};
