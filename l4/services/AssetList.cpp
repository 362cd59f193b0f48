/*
 * Maps the short names that the app loads assets by to their folders in the packaged resources; it
 * only registers entries and loads no asset itself.
 */
#include "l4/services/AssetList.h"

#include <string>

#include "l4/services/L4_Asset.h"

void AssetList::Initialize() {
  L4_Asset::Initialize();
  L4_Asset::Add("Layout_Title", L4_Asset::AssetType::Resources, "Layout/Title");
  L4_Asset::Add("Layout_Drill", L4_Asset::AssetType::Resources, "Layout/Drill");
  L4_Asset::Add("Popup_Setting", L4_Asset::AssetType::Resources, "Layout/Popup_Setting");
  L4_Asset::Add("Popup_RangeCopy", L4_Asset::AssetType::Resources, "Layout/Popup_RangeCopy");
  // With no fileName given, the asset's own name picks the file, here "Ura" inside the folder the
  // card faces share.
  L4_Asset::Add("Ura", L4_Asset::AssetType::Resources, "CommonImage/CardImage");
  SetCardColor();
}

void AssetList::SetCardColor() {
  // Ranks in this order (digits, then letters alphabetically), each with its four suits.
  static constexpr const char* kRanks[] = {"2", "3", "4", "5", "6", "7", "8", "9", "A", "J", "K", "Q", "T"};
  static constexpr const char* kSuits[] = {"c", "d", "h", "s"};
  // The rank comes before the suit and ten is the single letter T, so "T" + "h" registers "Th";
  // "10h" is never added.
  for (const char* rank : kRanks)
    for (const char* suit : kSuits)
      L4_Asset::Add(std::string(rank) + suit, L4_Asset::AssetType::Resources, "CommonImage/CardImage");
}
