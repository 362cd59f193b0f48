#pragma once

// The app's own asset table: the editor screen, the two popups and the card images.
class AssetList {
 public:
  AssetList() = delete;

  // Initializes the registry and adds the screen, the popups, the card back and the cards.
  static void Initialize();
  // Adds the 52 card faces ("2c" … "Ts") under CommonImage/CardImage.
  static void SetCardColor();
};
