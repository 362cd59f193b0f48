/*
 * Switches the interface language and redraws what shows it. A press goes through SaveLanguage
 * into the store; SetImage then reads the store back, marks the stored language and calls Localize
 * for the popup, the banner and the editor. The steps share no state but the store, so the save
 * has to come before the redraw.
 */
#include "popups/Popup_Setting.h"

#include <string>

#include "editor/Layout_Title.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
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

// The popup and the editor show the language the store holds, so a language the store did not
// take leaves the old one showing; the reason goes to the log.
void SaveLanguage(const char* language) {
  if (engine::Result<void> saved = UserData::SetLocalizeSetting(engine::Engine::Current().store(), language);
      !saved) {
    engine::Log::Error("Popup_Setting: " + saved.error());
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
        // Saved outside the check on self: if the popup is already gone, the choice is still
        // stored and only the redraw is skipped.
        SaveLanguage("English");
        if (self) self->SetImage();
      },
      false, 0);
  L4_ClickEvent::SetOnClickEvent(
      node().Find(SettingPaths::LanguageTarget("Japanese")),
      [self] {
        SaveLanguage("Japanese");
        if (self) self->SetImage();
      },
      false, 0);
}

void Popup_Setting::SetImage() {
  const std::string language = UserData::GetLocalizeSetting(engine::Engine::Current().store());
  for (const char* choice : {"English", "Japanese"}) {
    // Marker and hit area are opposites: with "Japanese" stored, Japanese shows its marker and
    // loses its hit area, and English the reverse. A stored value that is neither leaves both
    // unmarked and pressable.
    SetActive(node(), SettingPaths::LanguageSelected(choice), language == choice);
    SetActive(node(), SettingPaths::LanguageTarget(choice), language != choice);
  }
  Localize();
}

void Popup_Setting::Localize() {
  const std::string language = UserData::GetLocalizeSetting(engine::Engine::Current().store());
  if (engine::Node* banner = node().Find(SettingPaths::kBanner)) {
    if (auto* controller = banner->GetComponent<QuendrixBannerController>()) controller->Localize(language);
  }
  const bool english = language == "English";
  // Both languages are written out here, unlike in Popup_RangeCopy, because the user can switch
  // back and forth while the popup is open and the template's text is then already overwritten.
  SetText(node(), SettingPaths::kTitle, english ? "Settings" : "設定");
  SetText(node(), SettingPaths::kLanguageTitle, english ? "Language" : "言語");
  Layout_Title::Localize();
}
