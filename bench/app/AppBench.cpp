// The screen as the app builds it from its packaged templates: opening the editor (copying the
// template, cloning 169 cells with their strips, wiring every control, loading slot 1), a
// stroke across one chart row sent through the real pointer queue and ray cast, and opening and
// closing each popup over the editor. No window: frames are stepped by hand.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/AppStart.h"
#include "editor/Layout_Title.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/input/Collider.h"
#include "engine/input/PointerInput.h"
#include "engine/render/Camera.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "frame/L4_LayoutController.h"
#include "l4/services/L4_Asset.h"
#include "range/HandChart.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A running app with the editor on screen, stepped by hand.
class App {
 public:
  App() {
    engine::Log::SetStderrEnabled(false);
    engine::Device::SetScreenSize(1280, 720);
    engine::Camera::SetScreenSize(1280, 720);
    ok_ =
        AppStart::Start(engine_, std::make_unique<engine::MemoryKeyValueStore>(), nullptr, nullptr, {}).ok();
    Frames(60);
    ok_ = ok_ && Child("Layout_Title") != nullptr;
  }
  ~App() { engine::Log::SetStderrEnabled(true); }

  bool ok() const { return ok_; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_.Step(kFrame);
  }
  static engine::Node* Child(const std::string& name) {
    engine::Node* tf = L4_LayoutController::TF();
    for (size_t i = 0; tf && i < tf->childCount(); ++i)
      if (tf->child(i)->name() == name && !tf->child(i)->isDestroyed()) return tf->child(i);
    return nullptr;
  }
  static engine::Vec2 PixelOf(const std::string& hand) {
    engine::Node* target = Layout_Title::cellTF().Find(hand)->get()->Find("ClickTarget");
    return engine::Camera::Main()->WorldToScreen(target->GetComponent<engine::Collider>()->worldCenter());
  }

 private:
  engine::Engine engine_;
  bool ok_ = false;
};

// Copying the editor's template and opening it: the cost of the one layout change at start-up.
void BM_OpenEditorScreen(benchmark::State& state) {
  App app;
  if (!app.ok()) {
    state.SkipWithError("the editor did not open");
    return;
  }
  engine::Node* tf = L4_LayoutController::TF();
  for (auto _ : state) {
    engine::Node* screen = L4_Asset::Instantiate("Layout_Title");
    screen->SetParent(tf);
    screen->GetComponent<Layout_Title>()->OnActiveLayout();
    state.PauseTiming();
    engine::Destroy(screen);
    app.Frames(1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenEditorScreen)->Unit(benchmark::kMillisecond);

// A stroke across the 13 cells of one row, one pointer event per frame as a fast swipe
// arrives: press, 12 enters, release (which saves the slot). Each iteration is 14 frames.
void BM_StrokeAcrossARow(benchmark::State& state) {
  App app;
  if (!app.ok()) {
    state.SkipWithError("the editor did not open");
    return;
  }
  std::vector<engine::Vec2> row;
  for (int column = 0; column < HandChart::kRows; ++column)
    row.push_back(App::PixelOf(HandChart::HandAt(4, column)));
  for (auto _ : state) {
    engine::PointerInput::Enqueue({0, engine::PointerEvent::Down, row.front()});
    app.Frames(1);
    for (size_t k = 1; k < row.size(); ++k) {
      engine::PointerInput::Enqueue({0, engine::PointerEvent::Move, row[k]});
      app.Frames(1);
    }
    engine::PointerInput::Enqueue({0, engine::PointerEvent::Up, row.back()});
    app.Frames(1);
  }
  state.counters["frames"] = benchmark::Counter(double(state.iterations()) * 14, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StrokeAcrossARow)->Unit(benchmark::kMillisecond);

// Opening a popup over the editor and closing it again (the frame that frees it included).
// The settings popup also re-labels the editor behind it when it opens.
void BM_OpenAndClosePopup(benchmark::State& state, const char* name) {
  App app;
  if (!app.ok()) {
    state.SkipWithError("the editor did not open");
    return;
  }
  for (auto _ : state) {
    L4_LayoutController::OpenPopup(name);
    engine::Destroy(App::Child(name));
    app.Frames(1);
  }
}
BENCHMARK_CAPTURE(BM_OpenAndClosePopup, RangeCopy, "Popup_RangeCopy")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OpenAndClosePopup, Setting, "Popup_Setting")->Unit(benchmark::kMicrosecond);

}  // namespace
