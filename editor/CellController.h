#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "range/OrderedMap.h"
#include "range/RangeMaps.h"

// One hand of the chart: owns the mix of every combo of its hand, takes paint from the paint
// tool and draws each combo as a strip of three stacked bars.
//
// Nodes the cell expects, by path from its node: "HandName" (text), "Combo" (all strips; hidden
// while out of range), "Combo/Base" (strip template), "Combo/Parent" (receives the strips) and
// "ClickTarget" (takes the pointer). Each strip holds the bars "Raise", "Call" and "Fold", each
// with an "Image" child.
class CellController : public engine::ComponentT<CellController> {
 public:
  CellController() = default;
  // A copy carries the hand's values but none of the original's strips: those belong to the
  // original's tree.
  CellController(const CellController& other);

  const char* TypeName() const override { return "CellController"; }

  std::string handName;
  std::string handType;
  OrderedMap<int32_t, engine::Ref<engine::Node>> comboList;
  bool isOutOfRange = false;
  ComboParams parameter;

  // Sets up the cell for one hand: names, strips, fresh mixes (Fold 1, Call 0, Raise 0), the
  // drawing, the strip layout and the three pointer handlers on "ClickTarget".
  void Initialize(const std::string& _handName);
  // Shows or hides the strips by isOutOfRange and sets the bar heights: Raise R, Call C + R,
  // Fold (F + C) + R, so the bars stack when Raise is drawn in front of Call and Call in front
  // of Fold.
  void SetImage();
  // Paints every combo that holds a suit on in targetSuit with param's values, and brings the
  // hand back in range (also when no combo was selected).
  void MouseOver(const ActionMix& param, const SuitFilter& targetSuit);
  void SetOutOfRange();
  void Reset();

  // Strip width factor by hand type: 0.14 for a pair, 0.21 suited, 0.07 offsuit; the strips of
  // every kind fill a band 84 units wide.
  static float StripWidthFactor(int32_t comboCount);

 private:
  // The three bars of one strip, found once when the strips are made so that a redraw during
  // a drag does no path lookups.
  struct StripBars {
    engine::Ref<engine::Node> raise;
    engine::Ref<engine::Node> call;
    engine::Ref<engine::Node> fold;
  };

  void RegisterPointerHandlers();

  std::vector<StripBars> bars_;
  engine::Ref<engine::Node> comboGroup_;
};
