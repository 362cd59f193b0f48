#include "popups/Popup_Setting.h"

#include <string>

#include "editor/Layout_Title.h"
#include "engine/core/Node.h"
#include "engine/render/TextMesh.h"
#include "l4/interaction/L4_ClickEvent.h"
#include "popups/QuendrixBannerController.h"
#include "popups/SettingPaths.h"
#include "range/UserData.h"

namespace {

void SetActive(engine::Node& root, const std::string& path, bool active) {
  if (engine::Node* node = root.Find(path)) node->SetActive(active);
}

void SetText(engine::Node& root, const std::string& path, const char* value) {
  if (engine::Node* node = root.Find(path)) {
    if (auto* text = node->GetComponent<engine::TextMesh>()) text->SetText(value);
  }
}

}  // namespace

void Popup_Setting::OnActivePopup() {
  SetImage();

  engine::Ref<Popup_Setting> self(this);
  L4_ClickEvent::SetOnClickEvent(
      node().Find(SettingPaths::kBackTarget),
      [self] {
        if (self) self->ClosePopup();
      },
      false, 0);
  L4_ClickEvent::SetOnClickEvent(
      node().Find(SettingPaths::LanguageTarget("English")),
      [self] {
        UserData::SetLocalizeSetting("English");
        if (self) self->SetImage();
      },
      false, 0);
  L4_ClickEvent::SetOnClickEvent(
      node().Find(SettingPaths::LanguageTarget("Japanese")),
      [self] {
        UserData::SetLocalizeSetting("Japanese");
        if (self) self->SetImage();
      },
      false, 0);
}

void Popup_Setting::SetImage() {
  const std::string language = UserData::GetLocalizeSetting();
  for (const char* choice : {"English", "Japanese"}) {
    SetActive(node(), SettingPaths::LanguageSelected(choice), language == choice);
    SetActive(node(), SettingPaths::LanguageTarget(choice), language != choice);
  }
  Localize();
}

void Popup_Setting::Localize() {
  const std::string language = UserData::GetLocalizeSetting();
  if (engine::Node* banner = node().Find(SettingPaths::kBanner)) {
    if (auto* controller = banner->GetComponent<QuendrixBannerController>()) controller->Localize(language);
  }
  const bool english = language == "English";
  SetText(node(), SettingPaths::kTitle, english ? "Settings" : "設定");
  SetText(node(), SettingPaths::kLanguageTitle, english ? "Language" : "言語");
  Layout_Title::Localize();
}
