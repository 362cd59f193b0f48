#pragma once

#include "frame/L4_PopupBase.h"

// The popup that copies another slot's range into the slot being edited. One button per slot:
// the current slot's button is greyed and takes no press; any other loads that slot into the
// current one and closes the popup; the close button closes it without change. Its template
// carries the Japanese texts; Localize sets the English ones when the language is not Japanese.
class Popup_RangeCopy : public engine::ComponentT<Popup_RangeCopy, L4_PopupBase> {
 public:
  const char* TypeName() const override { return "Popup_RangeCopy"; }

  void OnActivePopup() override;
  void Localize();
};
