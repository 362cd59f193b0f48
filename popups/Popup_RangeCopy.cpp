#include "popups/Popup_RangeCopy.h"

#include <string>

#include "editor/Layout_Title.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "l4/interaction/L4_ClickEvent.h"
#include "range/UserData.h"

namespace {

void SetText(engine::Node& root, const std::string& path, std::string value) {
  if (engine::Node* node = root.Find(path)) {
    if (auto* text = node->GetComponent<engine::TextMesh>()) text->SetText(std::move(value));
  }
}

}  // namespace

void Popup_RangeCopy::OnActivePopup() {
  Localize();

  const int32_t current = Layout_Title::selectedRangeNumber();
  // The handlers hold a weak reference: they live on nodes of this popup, but a click that is
  // already queued could in principle arrive after the popup was destroyed.
  engine::Ref<Popup_RangeCopy> self(this);
  for (int32_t n = 1; n <= 4; ++n) {
    const std::string slot = std::to_string(n);
    if (n == current) {
      if (engine::Node* faceNode = node().Find(slot + "/ButtonLong_Gray")) {
        if (auto* face = faceNode->GetComponent<engine::SpriteRenderer>())
          face->SetColor({0.5f, 0.5f, 0.5f, 1});
      }
      if (engine::Node* target = node().Find(slot + "/ClickTarget")) target->SetActive(false);
      continue;
    }
    L4_ClickEvent::SetOnClickEvent(
        node().Find(slot + "/ClickTarget"),
        [self, n] {
          if (!self) return;
          Layout_Title::LoadAnotherRange(n);
          self->ClosePopup();
        },
        false, 0);
  }
  L4_ClickEvent::SetOnClickEvent(
      node().Find("Close/ClickTarget"),
      [self] {
        if (self) self->ClosePopup();
      },
      false, 0);
}

void Popup_RangeCopy::Localize() {
  if (UserData::GetLocalizeSetting(engine::Engine::Current().store()) == "Japanese") return;
  SetText(node(), "Title", "Load other range");
  SetText(node(), "Close/Text", "Close");
  for (int32_t n = 1; n <= 4; ++n) SetText(node(), std::to_string(n) + "/Text", "Load " + std::to_string(n));
}
