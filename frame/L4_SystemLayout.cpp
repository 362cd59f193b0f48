#include "frame/L4_SystemLayout.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Sprite.h"
#include "frame/L4.h"
#include "l4/interaction/L4_Easing.h"

namespace {

struct SystemLayoutState {
  engine::Ref<L4_SystemLayout> self;
  engine::Ref<engine::SpriteRenderer> blackOutSR;
  float blackOutTime = 0.2f;
};

// The frame counter's place: in the design area's top bar, between the title at its left end and
// the slot tabs, where it covers no control (the label's em is 36 units; three digits fit). The
// camera shows 720 units of height and at least the design width, and start-up scales this node
// down with the layout on narrower screens, so the label is on screen at every size.
constexpr engine::Vec3 kFpsPosition{-380, 338, -1};

SystemLayoutState& State() { return engine::Engine::Current().Statics<SystemLayoutState>(); }

void SetSheetAlpha(float alpha) {
  if (auto* sr = State().blackOutSR.get()) sr->SetColor({0, 0, 0, alpha});
}

}  // namespace

float L4_SystemLayout::blackOutTime() { return State().blackOutTime; }
L4_SystemLayout* L4_SystemLayout::self() { return State().self.get(); }
engine::SpriteRenderer* L4_SystemLayout::blackOutSR() { return State().blackOutSR.get(); }

void L4_SystemLayout::Initialize() { Initialize(engine::Device::IsDevelopmentBuild()); }

void L4_SystemLayout::Initialize(bool developmentBuild) {
  auto& state = State();
  state.self = this;

  // The sheet is a white rectangle tinted black; it spans far more than any screen's width and
  // a little more than the design height, so no edge ever shows during a fade. A screen that
  // shows more than the design height of this node's units gets a taller sheet (FitSheetToScreen).
  engine::Node* blackOut = node().AddChild("BlackOut");
  blackOut->SetLayer(node().layer());
  blackOut->transform().SetLocalPosition({0, 0, 0});
  blackOut->transform().SetLocalScale({40, L4::baseHeight() / 100 + 1, 1});
  auto* sr = blackOut->AddComponent<engine::SpriteRenderer>();
  sr->SetSprite(engine::Resources::LoadSprite("L4/WhiteRect"));
  sr->SetColor({0, 0, 0, 0});
  blackOut->SetActive(false);
  state.blackOutSR = sr;
  FitSheetToScreen();

  if (developmentBuild) {
    engine::Node* fps = node().AddChild("FPS");
    fps->SetLayer(node().layer());
    fps->transform().SetLocalPosition(kFpsPosition);
    auto* tm = fps->AddComponent<engine::TextMesh>();
    tm->SetText("0");
    tm->SetColor({1, 0, 0, 1});
    tm->SetAlignment(engine::TextAlignment::Center);
    tm->SetAnchor(engine::TextAnchor::MiddleCenter);
    tm->SetFontSize(360);
    FPSTM_ = tm;
    StartRoutine(FPSCounterRoutine());
  }
}

void L4_SystemLayout::FitSheetToScreen() {
  engine::SpriteRenderer* sr = State().blackOutSR.get();
  const int width = engine::Device::ScreenWidth(), height = engine::Device::ScreenHeight();
  if (!sr || width <= 0 || height <= 0) return;
  // The camera shows kDesignHeight world units from top to bottom; the overlay's root may be
  // shrunk, so the screen spans more of its own units. The extra unit on each axis keeps the
  // edges off screen as the template's size does.
  const engine::Node& root = *sr->node().parent();
  const float rootScale = root.transform().lossyScale().y;
  if (rootScale <= 0) return;
  const float shownHeight = engine::Camera::kDesignHeight / rootScale;
  const float shownWidth = shownHeight * static_cast<float>(width) / static_cast<float>(height);
  const engine::Vec3 scale{std::max(40.0f, shownWidth / 100 + 1),
                           std::max(L4::baseHeight() / 100 + 1, shownHeight / 100 + 1), 1};
  if (!(sr->node().transform().localScale() == scale)) sr->node().transform().SetLocalScale(scale);
}

void L4_SystemLayout::BlackOut(std::function<void()> finishAction, std::function<void()> prepareAction) {
  L4_SystemLayout* overlay = self();
  if (!overlay) {
    engine::Log::Error("L4_SystemLayout: BlackOut before Initialize");
    return;
  }
  overlay->StartRoutine(overlay->BlackOutRoutine(std::move(finishAction), std::move(prepareAction)));
}

void L4_SystemLayout::BlackIn() {
  L4_SystemLayout* overlay = self();
  if (!overlay) {
    engine::Log::Error("L4_SystemLayout: BlackIn before Initialize");
    return;
  }
  overlay->StartRoutine(overlay->BlackInRoutine());
}

engine::Routine L4_SystemLayout::BlackOutRoutine(std::function<void()> finishAction,
                                                 std::function<void()> prepareAction) {
  SetSheetAlpha(0);
  if (auto* sr = State().blackOutSR.get()) sr->node().SetActive(true);
  const float duration = blackOutTime();
  AddAnimationTask(
      "BlackOut", duration, 0, 0, 0, 1, L4_Easing::Linear, nullptr, [] {},
      [](float value) { SetSheetAlpha(value); });
  co_await engine::WaitSeconds{duration};
  // The task may have stopped a little short of 1 on its last frame; the screen must be fully
  // black before the finish action swaps what is behind it.
  SetSheetAlpha(1);
  if (prepareAction) prepareAction();
  co_await engine::NextFrame{};
  if (finishAction) finishAction();
}

engine::Routine L4_SystemLayout::BlackInRoutine() {
  SetSheetAlpha(1);
  const float duration = blackOutTime();
  AddAnimationTask(
      "BlackIn", duration, 0, 0, 1, 0, L4_Easing::Linear, nullptr, [] {},
      [](float value) { SetSheetAlpha(value); });
  co_await engine::WaitSeconds{duration};
  if (auto* sr = State().blackOutSR.get()) sr->node().SetActive(false);
}

engine::Routine L4_SystemLayout::FPSCounterRoutine() {
  // The count starts at -1 because the frame that closes a second is counted before the
  // budget is checked; at a steady 60 frames per second the label then shows 60.
  float budget = 1;
  int count = -1;
  co_await engine::NextFrame{};
  for (;;) {
    ++count;
    budget -= engine::Time::deltaTime();
    if (budget < 0) {
      if (auto* tm = FPSTM_.get()) tm->SetText(std::to_string(count));
      budget = 1;
      count = -1;
    }
    co_await engine::NextFrame{};
  }
}
