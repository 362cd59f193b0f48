/*
 * Runs one chart cell: a hand shown as a row of strips, one per combo, each with raise, call and
 * fold bars. Initialize must come first, because it builds the strips, gives every combo a fresh
 * mix and hooks the click target to TouchController. After that, the mixes in parameter are the
 * state and SetImage turns them into bar heights. MouseOver, Reset and SetOutOfRange change that
 * state and end in SetImage, so the picture follows every change made through them.
 */
#include "editor/CellController.h"

#include <cassert>

#include "editor/CellPaths.h"
#include "editor/ListMaker.h"
#include "editor/TouchController.h"
#include "engine/render/TextMesh.h"
#include "l4/interaction/L4_ClickEvent.h"
#include "range/HandChart.h"

namespace {

// Width of the band the strips fill, as 100 x w x n, and the column spacing the grid builder is
// given for the strips (the cell then places each strip itself).
constexpr float kStripBuilderWidth = 85.0f;

// An action missing from the mix counts as 0.
float Value(const ActionMix& mix, std::string_view action) {
  const float* value = mix.Find(action);
  return value ? *value : 0.0f;
}

}  // namespace

// The strips, bars and combo group are not copied, so a copy has nothing to draw on until its own
// Initialize, which also replaces the copied mixes.
CellController::CellController(const CellController& other)
    : engine::ComponentT<CellController>(other),
      handName(other.handName),
      handType(other.handType),
      isOutOfRange(other.isOutOfRange),
      parameter(other.parameter) {}

// Count times factor is 0.84 for each type (6 x 0.14, 4 x 0.21, 12 x 0.07), so every hand fills
// the same 84-unit band.
float CellController::StripWidthFactor(int32_t comboCount) {
  switch (comboCount) {
    case 6: return 0.14f;
    case 4: return 0.21f;
    case 12: return 0.07f;
    default: assert(false && "not a combo count of any hand type"); return 0.0f;
  }
}

void CellController::Initialize(const std::string& _handName) {
  engine::Node& self = node();
  handName = _handName;
  self.SetName(handName);
  if (engine::Node* label = self.Find(CellPaths::kHandName)) {
    if (auto* text = label->GetComponent<engine::TextMesh>()) text->SetText(handName);
  }

  handType = std::string(HandChart::HandType(handName));
  const int32_t n = HandChart::ComboCount(handType);
  const float w = StripWidthFactor(n);

  engine::Node* comboBase = self.Find(CellPaths::kComboBase);
  engine::Node* comboParent = self.Find(CellPaths::kComboParent);
  assert(comboBase && comboParent && "a cell needs \"Combo/Base\" and \"Combo/Parent\"");
  // Leaves before the mixes are made and the handlers registered, so such a cell has its name and
  // type but takes no input.
  if (!comboBase || !comboParent) return;
  comboGroup_ = self.Find(CellPaths::kCombo);

  ListMaker maker;
  maker.listCount = n;
  maker.columnCount = 1;
  maker.baseGO = comboBase;
  maker.parentTF = comboParent;
  maker.width = kStripBuilderWidth;
  comboList = maker.Make();

  bars_.clear();
  bars_.reserve(comboList.size());
  for (auto& [combo, strip] : comboList) {
    // SetImage matches bars to mixes by position, not by combo key, so this order must be the same
    // as parameter's.
    bars_.push_back({strip->Find(CellPaths::Bar(HandChart::kRaise)),
                     strip->Find(CellPaths::Bar(HandChart::kCall)),
                     strip->Find(CellPaths::Bar(HandChart::kFold))});
    assert(bars_.back().raise && bars_.back().call && bars_.back().fold &&
           "a combo strip needs the bars \"Raise\", \"Call\" and \"Fold\"");
  }

  parameter = ComboParams();
  parameter.reserve(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) parameter.AppendUnique(k, HandChart::FreshMix());

  SetImage();

  // Every product and sum is rounded to single precision in the written order, so the strips
  // land exactly where the same arithmetic on the device would put them.
  for (auto& [combo, strip] : comboList) {
    engine::Transform& tf = strip->transform();
    // Centres the row on 0: with 6 combos, -42 + 7 + 14 x combo runs from -35 to 35.
    const float x =
        -100.0f * w * static_cast<float>(n) * 0.5f + w * 50.0f + w * static_cast<float>(combo * 100);
    engine::Vec3 position = tf.localPosition();
    position.x = x;
    tf.SetLocalPosition(position);
    for (std::string_view action : {HandChart::kFold, HandChart::kCall, HandChart::kRaise}) {
      if (engine::Node* imageNode = strip->Find(CellPaths::BarImage(action))) {
        // The width goes on the image because SetImage overwrites the bar's whole scale, with x
        // back at 1.
        engine::Vec3 scale = imageNode->transform().localScale();
        scale.x = w;
        imageNode->transform().SetLocalScale(scale);
      }
    }
  }

  RegisterPointerHandlers();
}

void CellController::RegisterPointerHandlers() {
  engine::Node* target = node().Find(CellPaths::kClickTarget);
  assert(target && "a cell needs a \"ClickTarget\"");
  if (!target) return;
  // The callbacks hold a weak reference: a handler that outlives its cell does nothing.
  engine::Ref<CellController> cell(this);
  L4_ClickEvent::SetOnPressEvent(
      target,
      [cell] {
        if (CellController* c = cell.get()) TouchController::OnPress(*c);
      },
      true, 0);
  L4_ClickEvent::SetOnEnterEvent(
      target,
      [cell] {
        if (CellController* c = cell.get()) TouchController::MouseOver(*c);
      },
      true, 0);
  L4_ClickEvent::SetOnReleaseEvent(
      target, [] { TouchController::OnRelease(); }, true, 0);
}

void CellController::SetImage() {
  if (engine::Node* group = comboGroup_.get()) group->SetActive(!isOutOfRange);
  size_t k = 0;
  for (const auto& [combo, mix] : parameter) {
    if (k >= bars_.size()) break;
    const float r = Value(mix, HandChart::kRaise);
    const float c = Value(mix, HandChart::kCall);
    const float f = Value(mix, HandChart::kFold);
    const StripBars& strip = bars_[k++];
    // Heights are running sums: raise 0.25, call 0.25 and fold 0.5 give bars of 0.25, 0.5 and 1.
    if (engine::Node* bar = strip.raise.get()) bar->transform().SetLocalScale({1, r, 1});
    if (engine::Node* bar = strip.call.get()) bar->transform().SetLocalScale({1, c + r, 1});
    if (engine::Node* bar = strip.fold.get()) bar->transform().SetLocalScale({1, (f + c) + r, 1});
  }
}

// Combos outside the suit filter keep their mix, yet the cell comes back into range even when none
// matched.
void CellController::MouseOver(const ActionMix& param, const SuitFilter& targetSuit) {
  const float fold = Value(param, HandChart::kFold);
  const float call = Value(param, HandChart::kCall);
  const float raise = Value(param, HandChart::kRaise);
  for (auto& [combo, mix] : parameter) {
    if (!HandChart::IsComboSelected(targetSuit, handType, combo)) continue;
    mix.Set(HandChart::kFold, fold);
    mix.Set(HandChart::kCall, call);
    mix.Set(HandChart::kRaise, raise);
  }
  isOutOfRange = false;
  SetImage();
}

// Only hides the strips: the mixes stay and show again once the cell is back in range.
void CellController::SetOutOfRange() {
  isOutOfRange = true;
  SetImage();
}

// Ignores suits: every combo becomes a pure fold.
void CellController::Reset() {
  for (auto& [combo, mix] : parameter) {
    mix.Set(HandChart::kFold, 1.0f);
    mix.Set(HandChart::kCall, 0.0f);
    mix.Set(HandChart::kRaise, 0.0f);
  }
  isOutOfRange = false;
  SetImage();
}
