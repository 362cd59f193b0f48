#pragma once

#include "frame/L4_PopupBase.h"

// The settings popup: the interface language, chosen with one button per language, a back
// button, and the developer banner. A language press stores the choice at once and re-labels
// the popup, the banner and the editor screen behind it; there is no confirm step.
class Popup_Setting : public engine::ComponentT<Popup_Setting, L4_PopupBase> {
 public:
  const char* TypeName() const override { return "Popup_Setting"; }

  void OnActivePopup() override;
  // Highlights the stored language (its button then takes no press) and refreshes the texts.
  void SetImage();
  // Sets the texts for the stored language in the popup, in the banner and in the editor.
  void Localize();
};
