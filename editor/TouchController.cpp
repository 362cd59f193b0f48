#include "editor/TouchController.h"

#include "editor/CellController.h"
#include "editor/HandReadout.h"
#include "editor/Layout_Title.h"
#include "engine/core/Engine.h"
#include "engine/input/PointerInput.h"
#include "range/HandChart.h"

TouchController::State& TouchController::state() { return engine::Engine::Current().Statics<State>(); }

bool& TouchController::isSwiping() { return state().isSwiping; }
ActionMix& TouchController::param() { return state().param; }
SuitFilter& TouchController::targetSuit() { return state().targetSuit; }
bool& TouchController::isSelectedOutOfRange() { return state().isSelectedOutOfRange; }

void TouchController::Initialize() {
  State& s = state();
  s.param = HandChart::ToolStartMix();
  s.targetSuit = HandChart::AllSuitsOn();
  ListenForLifts();
}

void TouchController::SetParameter(std::string_view target, float value) {
  ActionMix& mix = state().param;
  mix.Set(target, value);
  // Values are read and written through the map rather than held by reference: a first write
  // of a name the map lacks may move its entries.
  auto get = [&mix](std::string_view action) {
    const float* v = mix.Find(action);
    return v ? *v : 0.0f;
  };
  const float total = (get(HandChart::kRaise) + get(HandChart::kCall)) + get(HandChart::kFold);
  if (total > 1.0f) {
    float excess = total - 1.0f;
    for (std::string_view action : {HandChart::kFold, HandChart::kCall, HandChart::kRaise}) {
      if (action == target) continue;
      const float v = get(action);
      if (excess <= v) {
        mix.Set(action, v - excess);
        excess = 0.0f;
      } else {
        excess -= v;
        mix.Set(action, 0.0f);
      }
    }
  } else if (total < 1.0f) {
    mix.Set(HandChart::kFold, get(HandChart::kFold) + (1.0f - total));
  }
}

void TouchController::OnPress(CellController& cellController) {
  state().isSwiping = true;
  HandReadout::StrokeStarted();
  Layout_Title::SetUndo();
  MouseOver(cellController);
}

void TouchController::MouseOver(CellController& cellController) {
  const State& s = state();
  if (!s.isSwiping) return;
  if (s.isSelectedOutOfRange) {
    cellController.isOutOfRange = true;
    cellController.SetImage();
    Layout_Title::CellPainted();
    return;
  }
  cellController.MouseOver(s.param, s.targetSuit);
  Layout_Title::CellPainted();
}

void TouchController::OnRelease() {
  Layout_Title::AutoSave();
  state().isSwiping = false;
  HandReadout::StrokeEnded();
}

void TouchController::ListenForLifts() {
  State& s = state();
  if (s.listening) return;
  s.listening = true;
  // The listener runs after the event system has dispatched the lift. When a cell took the
  // release, the stroke has ended and been saved already and nothing happens here; when the
  // guards dropped it, this ends the stroke and saves it, once. Any lift ends the stroke, as a
  // cell's release of any pointer does, so a pointer that merely hovers afterwards never
  // paints.
  engine::PointerInput::AddUpListener([](const engine::PointerEvent&) {
    if (state().isSwiping) OnRelease();
  });
}
