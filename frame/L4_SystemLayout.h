#pragma once

#include <functional>

#include "engine/core/Object.h"
#include "engine/render/TextMesh.h"
#include "engine/routine/Routine.h"
#include "l4/interaction/L4_TaskComponent.h"

namespace engine {
class SpriteRenderer;
}

// What is drawn over every layout and popup: the black sheet that hides a layout change and,
// in development builds, a red frames-per-second label. There is one overlay per run, on the
// scene node "L4_SystemLayout"; the layout controller is its only user.
class L4_SystemLayout : public engine::ComponentT<L4_SystemLayout, L4_TaskComponent> {
 public:
  L4_SystemLayout() = default;
  // A copy shares nothing with the original: its label belongs to the original's tree.
  L4_SystemLayout(const L4_SystemLayout& other)
      : engine::ComponentT<L4_SystemLayout, L4_TaskComponent>(other) {}

  const char* TypeName() const override { return "L4_SystemLayout"; }

  // Builds the "BlackOut" sheet (and, in a development build, the "FPS" label with its
  // counter) under this node and makes this component the one that runs the fades.
  void Initialize();
  // The same with the build kind given, so that both kinds can be exercised in one binary.
  void Initialize(bool developmentBuild);

  // Grows the sheet to cover the whole screen where the screen shows more of the overlay's units
  // than the sheet's own 4,000 x 820 (a screen taller than the design area, whose roots start-up
  // shrinks); elsewhere the sheet keeps that size. Start-up calls it after every change of the
  // screen's size; it does nothing before Initialize.
  static void FitSheetToScreen();

  // Fades the screen to black over blackOutTime, holds it fully black for one frame and then
  // calls finishAction. Returns at once. A prepareAction runs in the frame that first shows the
  // screen fully black, one frame before finishAction: that frame only draws the sheet, so it
  // is the place for work the finish action can find done, so that its frame is not held longer.
  static void BlackOut(std::function<void()> finishAction, std::function<void()> prepareAction = {});
  // Fades the black sheet away over blackOutTime and then hides it. Returns at once.
  static void BlackIn();

  // Length of each fade in seconds.
  static float blackOutTime();
  // The overlay set by Initialize, and its sheet; null before Initialize.
  static L4_SystemLayout* self();
  static engine::SpriteRenderer* blackOutSR();
  // The frames-per-second label; null outside development builds.
  engine::TextMesh* FPSTM() const { return FPSTM_.get(); }

 private:
  engine::Routine BlackOutRoutine(std::function<void()> finishAction, std::function<void()> prepareAction);
  engine::Routine BlackInRoutine();
  engine::Routine FPSCounterRoutine();

  engine::Ref<engine::TextMesh> FPSTM_;
};
