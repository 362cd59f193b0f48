#pragma once

#include <string>

#include "engine/core/Component.h"

// The banner of the settings popup that advertises the maker's other apps. Its node holds the
// Japanese image "QuendrixBanner", the English one "QuendrixBanner_en" and the hit area
// "ClickTarget". A click opens the maker's developer page, whose address is the setting
// developerPageUrl (see AppSettings).
class QuendrixBannerController : public engine::ComponentT<QuendrixBannerController> {
 public:
  const char* TypeName() const override { return "QuendrixBannerController"; }

  // Shows the Japanese image for "ja" or "Japanese", the English one for anything else; and
  // the banner itself only while a developer page address is set.
  void Localize(const std::string& language);

  // What a click on the banner does: opens the developer page. With no address set it logs
  // that and opens nothing; an address that is not http or https is refused (and logged) by
  // the device.
  static void OpenDeveloperPage();

 protected:
  // The click handler is registered when the engine starts the component, in the first frame
  // after the popup opened.
  void Start() override;
};
