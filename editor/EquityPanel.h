#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"

namespace engine {
class Node;
}

// The editor's equity control, in the side panel under the colour key: the hero's action of the
// slot on screen (Raise, Call, Fold or Played = Raise + Call), the villain's slot (one of the
// other three) and action, and the exact heads-up all-in pre-flop equity of the one against the
// other, "Equity 46.3 %" ("—" while either range is empty or every pair of combos shares a card,
// "…" while the table loads). The figure follows every stroke, slot change and choice. The Map
// toggle colours every cell by its hand's equity against the villain, the number in the cell,
// with the scale under the action band; it and the mistake map take turns.
//
// The choices are stored: "Equity.HeroAction" and "Equity.VsAction" (an action's name) and, per
// hero slot N, "Equity.Vs.N" (the villain's slot number). The exact table is read off the frame
// half a second after the editor first opens, once its fades are over (LaterFile); the figure
// shows once it is in.
//
// The villain's pass over the table (a third of a millisecond) runs when the villain changes;
// after a stroke only the hero's 1,326 weights are summed again.
class EquityPanel : public engine::ComponentT<EquityPanel> {
 public:
  const char* TypeName() const override { return "EquityPanel"; }

  static constexpr std::string_view kPlayed = "Played";
  static constexpr std::array<std::string_view, 4> kActions = {"Raise", "Call", "Fold", kPlayed};

  // Node paths on the editor screen.
  static constexpr const char* kHeroTarget = "UI/Equity/Hero/ClickTarget";
  static constexpr const char* kHeroText = "UI/Equity/Hero/Text";
  static constexpr const char* kVsTarget = "UI/Equity/Vs/ClickTarget";
  static constexpr const char* kVsText = "UI/Equity/Vs/Text";
  static constexpr const char* kVsActionTarget = "UI/Equity/VsAction/ClickTarget";
  static constexpr const char* kVsActionText = "UI/Equity/VsAction/Text";
  static constexpr const char* kMapTarget = "UI/Equity/Map/ClickTarget";
  static constexpr const char* kMapSelected = "UI/Equity/Map/Selected";
  static constexpr const char* kMapText = "UI/Equity/Map/Text";
  static constexpr const char* kFigure = "UI/Equity/Figure";
  static constexpr const char* kLegend = "EquityLegend";
  static constexpr const char* kLegendTitle = "EquityLegend/Title";
  // In each cell: the map's colour and the hand's number.
  static constexpr const char* kCellOverlay = "Equity";
  static constexpr const char* kCellValue = "EquityValue";

  // The screen opened: the controls are wired, the choices read from the store, the table's
  // reading started the first time.
  static void Open(engine::Node& screenRoot);
  // The hero's range, the slot, a choice or the language changed: the figure (and the map, when
  // on) follow. Cheap after a stroke; does nothing while no editor is open.
  static void Refresh();
  // The slot on screen changed: the villain is read again (another slot's range may have changed
  // while it was on screen).
  static void SlotChanged();

  static void CycleHeroAction();
  static void CycleVillain();
  static void CycleVillainAction();
  static void ToggleMap();
  static bool mapOn();
  // Turns the map off without drawing the mistake map's part (MistakeMap calls it when it comes on).
  static void HideMap();

  // What the panel shows, for tests: the figure text and each cell's number text.
  static std::string FigureText();
  static std::optional<double> HeroEquity();
  // The hand at a chart cell against the villain (its weighted combos, or all of them when it has
  // none); nothing while there is no figure.
  static std::optional<double> HandEquity(int cell);
  static bool ready();

  // "46.3 %": a share as a percentage with one decimal.
  static std::string Percent(double share);
  // The map's colour of a hand with this equity.
  static engine::Color ColourFor(double equity);
  // "Raise", "Played"… in the language.
  static std::string_view ActionLabel(std::string_view action, bool japanese);

 private:
  // How long after the screen opened the table is read.
  static constexpr double kReadAfterSeconds = 0.5;

  static void StartReading();
  engine::Routine WaitForTable();
};
