#pragma once

#include <string>
#include <string_view>

#include "frame/NodePath.h"

// The node paths of the settings popup, from the root of its template ("Popup_Setting"), and
// those of its banner from the banner's node. All() is the table a test resolves against the
// packaged template (the banner's paths under kBanner).
class SettingPaths {
 public:
  SettingPaths() = delete;

  static constexpr const char* kTitle = "Title";
  static constexpr const char* kLanguageTitle = "Language/Title";
  // language: "English" or "Japanese".
  static std::string LanguageTarget(std::string_view language) {
    return NodePath::Join({"Language", language, "ClickTarget"});
  }
  static std::string LanguageSelected(std::string_view language) {
    return NodePath::Join({"Language", language, "Selected"});
  }
  static constexpr const char* kBackTarget = "ButtonBack/ClickTarget";
  static constexpr const char* kBanner = "QuendrixBanner";

  // From the banner's node.
  static constexpr const char* kBannerJapanese = "QuendrixBanner";
  static constexpr const char* kBannerEnglish = "QuendrixBanner_en";
  static constexpr const char* kBannerTarget = "ClickTarget";

  static NodePathTable All();
};
