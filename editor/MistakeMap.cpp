#include "editor/MistakeMap.h"

#include <array>

#include "drill/DrillDeck.h"
#include "drill/DrillStore.h"
#include "editor/CellController.h"
#include "editor/EquityPanel.h"
#include "editor/Layout_Title.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/SpriteRenderer.h"

namespace {

struct MistakeState {
  bool on = false;
};

MistakeState& State() { return engine::Engine::Current().Statics<MistakeState>(); }

engine::Color Hex(uint32_t rgb) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
          static_cast<float>(rgb & 0xff) / 255.0f, 1.0f};
}

}  // namespace

bool& MistakeMap::on() { return State().on; }

void MistakeMap::Toggle() {
  on() = !on();
  // The two maps colour the same cells: one at a time.
  if (on()) EquityPanel::HideMap();
  Refresh();
}

engine::Color MistakeMap::ColourFor(std::optional<double> wrongShare) {
  // The stops of the key under the chart (scripts/make-templates.py draws the same ones).
  static const std::array<engine::Color, 5> kStops = {Hex(0x2f9e5b), Hex(0x9bbf3a), Hex(0xe0b43a),
                                                      Hex(0xe57a32), Hex(0xd8383a)};
  if (!wrongShare) return Hex(0x2b323c);
  const double share = *wrongShare < 0 ? 0 : (*wrongShare > 1 ? 1 : *wrongShare);
  const double at = share * 4.0;
  const size_t low = at >= 4.0 ? 3 : static_cast<size_t>(at);
  const float t = static_cast<float>(at - static_cast<double>(low));
  const engine::Color& a = kStops[low];
  const engine::Color& b = kStops[low + 1];
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

void MistakeMap::Refresh() {
  Layout_Title* screen = Layout_Title::self().get();
  if (!screen) return;
  engine::Node& root = screen->node();
  const bool show = on();
  if (engine::Node* selected = root.Find(kToggleSelected)) selected->SetActive(show);
  if (engine::Node* legend = root.Find(kLegend)) legend->SetActive(show);

  DrillRecord record;
  if (show) {
    // Hands painted differently since they were answered are new questions: they show as never
    // answered, as the drill will treat them.
    record = DrillStore::Peek(engine::Engine::Current().store(), Layout_Title::selectedRangeNumber());
    DrillDeck deck;
    const OutOfRangeMap flags = Layout_Title::CopyOutOfRange();
    deck.Build(Layout_Title::CopyRange(), &flags);
    deck.Reconcile(record);
  }
  // The cells are listed in chart order, the order of the record's hands.
  int32_t index = 0;
  for (const auto& [hand, cellNode] : Layout_Title::cellTF()) {
    const int32_t handIndex = index++;
    engine::Node* cell = cellNode.get();
    engine::Node* overlay = cell ? cell->Find(kCellOverlay) : nullptr;
    if (!overlay) continue;
    overlay->SetActive(show);
    if (!show) continue;
    if (auto* sprite = overlay->GetComponent<engine::SpriteRenderer>())
      sprite->SetColor(ColourFor(record.WrongShare(handIndex)));
  }
}
