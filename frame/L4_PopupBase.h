#pragma once

#include "l4/interaction/L4_TaskComponent.h"

// Base of the root component of every popup. The layout controller places the popup's copy in
// front of the current layout and calls OnActivePopup once; the popup later removes itself with
// ClosePopup. The layout under it is not told about either.
class L4_PopupBase : public engine::ComponentT<L4_PopupBase, L4_TaskComponent> {
 public:
  const char* TypeName() const override { return "L4_PopupBase"; }

  virtual void OnActivePopup() {}
  // Destroys the popup's own node with everything under it (at the end of the frame).
  void ClosePopup();
};
