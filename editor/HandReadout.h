#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

class CellController;
namespace engine {
class Node;
}

// The readout of one hand: its name, its totals per action (weighted combos), and every combo
// in the hand's own strip order with that combo's mix. It shows the hand under the mouse, and on
// a touch screen (no hover) the cell last pressed. It stands as a card over the quarter of the
// chart farthest from that cell, so it never covers the cell it describes or the cells around
// it, and it takes no pointer input: presses go through it to the cells below.
class HandReadout {
 public:
  HandReadout() = delete;

  // The most combos a hand has (offsuit): the card's template has this many combo lines.
  static constexpr int kMaxCombos = 12;

  struct Content {
    std::string hand;
    // "" or, for a hand marked out of range, a note saying so (its mixes are kept, not drawn).
    std::string note;
    // Raise, Call, Fold: "Raise 3.5" (Japanese: "レイズ 3.5").
    std::array<std::string, 3> totals;
    // One line per combo in strip order: "AsKh  R 50 · C 25 · F 25".
    std::vector<std::string> combos;
  };

  // What the card says about the cell.
  static Content Describe(const CellController& cell, bool japanese);
  // A frequency as a percentage with at most one decimal: "50", "33.3", "0".
  static std::string Percent(float frequency);

  // The screen opened: the card is found under screenRoot and hidden, and every cell's hit
  // area reports the pointer coming and going.
  static void Attach(engine::Node& screenRoot, const std::vector<engine::Ref<CellController>>& cells);
  // The card shows the cell, drawn once this frame's input and routines are done.
  static void Show(CellController& cell);
  static void Hide();
  // The hand on the card changed (paint, undo, a load) or the language did: draws it again.
  static void Refresh();
  // The stored language changed: the card's words follow.
  static void SetLanguage(bool japanese);
  // A stroke began or ended. While one runs the card stays hidden, since the quarter of the
  // chart across from the pointer is often where the stroke is heading; the hand under the
  // pointer is still followed, and the card shows it once the stroke ends.
  static void StrokeStarted();
  static void StrokeEnded();
  // Called when a pointer leaves a cell's hit area. The mouse takes the card with it; a finger
  // that lifts leaves the card on the cell it pressed.
  static void PointerLeft(CellController& cell, int pointerId);

  // The cell on the card, or null when the card is hidden.
  static CellController* shown();

  // A place of its own for the card, in the screen's units from its top-left corner, where it
  // covers no cell: the strip under the chart in the upright arrangement. Docked, the card is
  // scaled to fit the area and stays there whichever cell it describes; undocked (nullopt) it
  // goes back to the quarter of the chart across from the cell.
  struct DockArea {
    float left = 0, top = 0, width = 0, height = 0;
  };
  static void Dock(std::optional<DockArea> area);

 private:
  // Asks for the card to be drawn in this frame's late phase (or the next frame's, when asked
  // outside a frame).
  static void DrawLater();
  static void Draw(CellController& cell);
};
