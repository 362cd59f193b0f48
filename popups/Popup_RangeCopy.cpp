/*
 * Wires up a chooser of four slots when the popup becomes active. OnActivePopup sets the texts,
 * reads the current slot number once, and gives each slot either a dimmed, inactive button or a
 * click handler that loads the slot and then closes the popup.
 */
#include "popups/Popup_RangeCopy.h"

#include <string>

#include "editor/Layout_Title.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "l4/interaction/L4_ClickEvent.h"
#include "popups/RangeCopyPaths.h"
#include "range/UserData.h"

namespace {

// A path without a node, or a node without a TextMesh, is passed over silently, so a wrong path
// shows only as an unchanged label.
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
    // With slot 2 current, slots 1, 3 and 4 get handlers while 2 is dimmed and its hit area
    // switched off.
    if (n == current) {
      if (engine::Node* faceNode = node().Find(RangeCopyPaths::SlotFace(n))) {
        if (auto* face = faceNode->GetComponent<engine::SpriteRenderer>())
          face->SetColor({0.5f, 0.5f, 0.5f, 1});
      }
      if (engine::Node* target = node().Find(RangeCopyPaths::SlotTarget(n))) target->SetActive(false);
      continue;
    }
    L4_ClickEvent::SetOnClickEvent(
        node().Find(RangeCopyPaths::SlotTarget(n)),
        [self, n] {
          // Tested before the load, so a late click on a destroyed popup leaves the range alone
          // too.
          if (!self) return;
          Layout_Title::LoadAnotherRange(n);
          self->ClosePopup();
        },
        false, 0);
  }
  L4_ClickEvent::SetOnClickEvent(
      node().Find(RangeCopyPaths::kCloseTarget),
      [self] {
        if (self) self->ClosePopup();
      },
      false, 0);
}

void Popup_RangeCopy::Localize() {
  // Nothing here writes Japanese texts, so this return relies on the template's own still being in
  // place.
  if (UserData::GetLocalizeSetting(engine::Engine::Current().store()) == "Japanese") return;
  SetText(node(), RangeCopyPaths::kTitle, "Load other range");
  SetText(node(), RangeCopyPaths::kCloseText, "Close");
  for (int32_t n = 1; n <= 4; ++n) SetText(node(), RangeCopyPaths::SlotText(n), "Load " + std::to_string(n));
}
