#pragma once

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

// The app's entry point: a component of the start scene that the engine starts once. It fixes
// the frame rate, records the screen metrics in L4, shrinks the interface's two roots on
// screens narrower than 16:9, brings up the framework services in a fixed order, turns on
// pointer input and, one frame later, asks for the first layout.
//
// The screen rule is applied again on every change of the screen size (a window resized, a
// phone turned), against the same design aspect ratio, so the interface is never cut and never
// letterboxed at any size.
class Initializer : public engine::ComponentT<Initializer> {
 public:
  const char* TypeName() const override { return "Initializer"; }

  // The rule for the screen's current size: records realAspectRatio and the base size in L4 and
  // gives the interface's two roots the scale that fits a screen narrower than
  // `referenceAspectRatio` (and scale 1 on a wider one).
  static void ApplyScreenMetrics(float referenceAspectRatio);

 protected:
  void Start() override;

 private:
  engine::Routine InitializeRoutine();
};
