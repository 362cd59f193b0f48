#pragma once

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

// The app's entry point: a component of the start scene that the engine starts once. It fixes
// the frame rate, records the screen metrics in L4, shrinks the interface's two roots on
// screens narrower than 16:9, brings up the framework services in a fixed order, turns on
// pointer input and, one frame later, asks for the first layout.
class Initializer : public engine::ComponentT<Initializer> {
 public:
  const char* TypeName() const override { return "Initializer"; }

 protected:
  void Start() override;

 private:
  engine::Routine InitializeRoutine();
};
