#include "popups/QuendrixBannerController.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "l4/interaction/L4_ClickEvent.h"
#include "popups/AppSettings.h"
#include "popups/SettingPaths.h"

void QuendrixBannerController::Localize(const std::string& language) {
  // A banner that opens nothing would only look broken: without an address it is not shown.
  // The popup calls this as it opens, before its first frame is drawn.
  node().SetActive(!AppSettings::developerPageUrl().empty());
  const bool japanese = language == "ja" || language == "Japanese";
  if (engine::Node* image = node().Find(SettingPaths::kBannerJapanese)) image->SetActive(japanese);
  if (engine::Node* image = node().Find(SettingPaths::kBannerEnglish)) image->SetActive(!japanese);
}

void QuendrixBannerController::OpenDeveloperPage() {
  const std::string& url = AppSettings::developerPageUrl();
  if (url.empty()) {
    engine::Log::Info("QuendrixBannerController: no developer page address is set; nothing to open");
    return;
  }
  engine::Device::OpenURL(url);
}

void QuendrixBannerController::Start() {
  if (engine::Node* target = node().Find(SettingPaths::kBannerTarget)) {
    L4_ClickEvent::SetOnClickEvent(target, &QuendrixBannerController::OpenDeveloperPage, false, 0);
  } else {
    engine::Log::Error("QuendrixBannerController:「ClickTarget」が見つかりません");
  }
}
