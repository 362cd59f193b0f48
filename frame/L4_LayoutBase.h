#pragma once

#include "l4/interaction/L4_TaskComponent.h"

// Base of the root component of every full-screen layout. The layout controller copies the
// layout's template, hangs the copy under its own node and then calls OnActiveLayout once; a
// layout builds and wires its screen there.
class L4_LayoutBase : public engine::ComponentT<L4_LayoutBase, L4_TaskComponent> {
 public:
  const char* TypeName() const override { return "L4_LayoutBase"; }

  virtual void OnActiveLayout() {}
};
