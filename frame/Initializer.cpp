#include "frame/Initializer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/input/EventSystem.h"
#include "engine/input/PhysicsRaycaster.h"
#include "engine/input/StandaloneInputModule.h"
#include "frame/L4.h"
#include "frame/L4_LayoutController.h"
#include "frame/L4_SystemLayout.h"
#include "frame/StartScenePaths.h"
#include "l4/services/AssetList.h"
#include "l4/services/L4_Sound.h"

namespace {

engine::Node* FindRoot(const char* name) {
  engine::Node* node = engine::Engine::Current().scene().FindRoot(name);
  if (!node) engine::Log::Error(std::string("Initializer:「") + name + "」が見つかりません");
  return node;
}

}  // namespace

void Initializer::Start() {
  engine::Time::SetTimeScale(1);
  engine::Time::SetTargetFrameRate(60);

  // The reference is the design aspect ratio, taken before the base size is changed; a later
  // size change keeps measuring against it, whatever base size the last screen chose.
  const float referenceAspectRatio = L4::baseWidth() / L4::baseHeight();
  ApplyScreenMetrics(referenceAspectRatio);
  // The listener holds nothing of this component: it lives as long as the engine's screen.
  engine::Device::AddScreenSizeListener(
      [referenceAspectRatio](int, int) { ApplyScreenMetrics(referenceAspectRatio); });
  StartRoutine(InitializeRoutine());
}

void Initializer::ApplyScreenMetrics(float referenceAspectRatio) {
  L4::realAspectRatio() =
      static_cast<float>(engine::Device::ScreenWidth()) / static_cast<float>(engine::Device::ScreenHeight());
  L4::baseWidth() = 1280;
  L4::baseHeight() = 720;
  if (L4::realAspectRatio() < 1.4f) {
    L4::baseWidth() = 960;
    L4::baseHeight() = 720;
  }
  // The camera always shows 720 units of height, so on a screen narrower than the design
  // area the interface would be cut at the sides; shrinking its roots keeps all of it in view.
  // At start a screen as wide as the design or wider leaves the roots as the scene has them;
  // after a change it must also undo the shrinking that a narrower screen before it needed.
  const float f =
      L4::realAspectRatio() < referenceAspectRatio ? L4::realAspectRatio() / referenceAspectRatio : 1.0f;
  for (const char* name : {StartScenePaths::kLayoutController, StartScenePaths::kSystemLayout}) {
    engine::Node* root = FindRoot(name);
    if (root && !(root->transform().localScale() == engine::Vec3{f, f, f}))
      root->transform().SetLocalScale({f, f, f});
  }
  L4_SystemLayout::FitSheetToScreen();
}

engine::Routine Initializer::InitializeRoutine() {
  L4_Sound::Initialize();
  AssetList::Initialize();
  if (engine::Node* root = FindRoot(StartScenePaths::kLayoutController)) {
    if (auto* controller = root->GetComponent<L4_LayoutController>()) controller->Initialize();
  }
  if (engine::Node* root = FindRoot(StartScenePaths::kSystemLayout)) {
    if (auto* overlay = root->GetComponent<L4_SystemLayout>()) overlay->Initialize();
  }

  engine::Node* eventSystem = engine::Engine::Current().scene().CreateRoot("EventSystem");
  eventSystem->AddComponent<engine::EventSystem>();
  eventSystem->AddComponent<engine::StandaloneInputModule>();
  if (engine::Node* cameras = FindRoot(StartScenePaths::kCameras)) {
    if (engine::Node* camera = cameras->Find(StartScenePaths::kDefaultCamera)) {
      camera->AddComponent<engine::PhysicsRaycaster>();
    } else {
      engine::Log::Error("Initializer:「Cameras/Default」が見つかりません");
    }
  }

  co_await engine::NextFrame{};
  L4_LayoutController::ChangeLayout("Layout_Title");
}
