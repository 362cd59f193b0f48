// Drawing costs on the headless software renderer at 1280 × 720: a full frame of the editor's
// size (4,000 one-colour bars and 200 cached labels), a frame in which one bar changed (redrawn
// in part), a frame under a translucent sheet over the whole screen that fades (the black-out),
// and an idle loop that must draw nothing and sleep between frames.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/platform/desktop/SdlBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/resources/Sprite.h"

namespace {

using namespace engine;

struct Scene {
  Scene() {
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    auto opened = SdlBackend::Open({.headless = true, .width = 1280, .height = 720});
    if (!opened) return;
    backend = std::move(*opened);
    render = std::make_unique<RenderSystem>(engine, backend->renderer(), &backend->text());
    Node* cameraNode = engine.scene().CreateRoot("Camera");
    cameraNode->transform().SetLocalPosition({0, 0, -100});
    cameraNode->AddComponent<Camera>();
    auto image = std::make_shared<Image>();
    image->width = image->height = 100;
    image->id = 1;
    image->rgba.assign(100 * 100 * 4, 255);
    auto sprite = std::make_shared<Sprite>("WhiteRect", image, PixelRect{0, 0, 100, 100});
    // 4,000 bars as 80 columns × 50 rows, each 14 × 12 units in a colour of its own.
    Node* bars = engine.scene().CreateRoot("Bars");
    for (int i = 0; i < 4000; ++i) {
      Node* bar = bars->AddChild("Bar");
      bar->transform().SetLocalPosition(
          {-632.0f + 16.0f * float(i % 80), -343.0f + 14.0f * float(i / 80), 0});
      bar->transform().SetLocalScale({0.14f, 0.12f, 1});
      auto* renderer = bar->AddComponent<SpriteRenderer>();
      renderer->SetSprite(sprite);
      renderer->SetColor({float(i % 7) / 7, float(i % 11) / 11, float(i % 13) / 13, 1});
    }
    firstBar = bars->child(0)->GetComponent<SpriteRenderer>();
    Node* labels = engine.scene().CreateRoot("Labels");
    const char* names[] = {"AKs", "QJo", "T9s", "77", "A5s"};
    for (int i = 0; i < 200; ++i) {
      Node* node = labels->AddChild("Label");
      node->transform().SetLocalPosition(
          {-600.0f + 85.0f * float(i % 15), -330.0f + 48.0f * float(i / 15), -1});
      auto* text = node->AddComponent<TextMesh>();
      text->SetText(std::string(names[i % 5]) + std::to_string(i));
      text->SetFontSize(160);
      text->SetAnchor(TextAnchor::MiddleCenter);
    }
    // The black-out: 4000 × 820 units, black, hidden until a benchmark shows it.
    Node* sheetNode = engine.scene().CreateRoot("Sheet");
    sheetNode->transform().SetLocalPosition({0, 0, -10});
    sheetNode->transform().SetLocalScale({40, 8.2f, 1});
    sheet = sheetNode->AddComponent<SpriteRenderer>();
    sheet->SetSprite(sprite);
    sheet->SetColor({0, 0, 0, 0.5f});
    sheetNode->SetActive(false);
  }
  SpriteRenderer* firstBar = nullptr;
  SpriteRenderer* sheet = nullptr;
  Engine engine;
  std::unique_ptr<SdlBackend> backend;
  std::unique_ptr<RenderSystem> render;
};

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_FullFrame(benchmark::State& state) {
  Scene scene;
  if (!scene.render) {
    state.SkipWithError("no headless backend");
    return;
  }
  scene.render->DrawFrame();  // rasterises the labels once; later frames use the cache
  for (auto _ : state) {
    scene.render->MarkDirty();
    benchmark::DoNotOptimize(scene.render->DrawFrame());
  }
  state.counters["quads"] = double(scene.render->lastCommands().size());
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One bar changes colour each frame, as a cell does under a stroke: only its box is redrawn.
void BM_OneBarChangedFrame(benchmark::State& state) {
  Scene scene;
  if (!scene.render) {
    state.SkipWithError("no headless backend");
    return;
  }
  scene.render->DrawFrame();
  int frame = 0;
  for (auto _ : state) {
    scene.firstBar->SetColor({float(frame % 2), 0.5f, 0.25f, 1});
    ++frame;
    benchmark::DoNotOptimize(scene.render->DrawFrame());
  }
  state.counters["partial_share"] =
      double(scene.render->partialFramesDrawn()) / double(scene.render->framesDrawn());
}
BENCHMARK(BM_OneBarChangedFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The black-out fading over the whole scene: a translucent sheet across the screen whose alpha
// changes every frame, so every frame is drawn in full and blends every pixel once more.
void BM_FadingSheetFrame(benchmark::State& state) {
  Scene scene;
  if (!scene.render) {
    state.SkipWithError("no headless backend");
    return;
  }
  scene.sheet->node().SetActive(true);
  scene.render->DrawFrame();
  int frame = 0;
  for (auto _ : state) {
    scene.sheet->SetColor({0, 0, 0, float(1 + frame % 12) / 13});
    ++frame;
    benchmark::DoNotOptimize(scene.render->DrawFrame());
  }
}
BENCHMARK(BM_FadingSheetFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What an unchanged frame costs: the walk and the comparison that find nothing to draw.
void BM_UnchangedFrame(benchmark::State& state) {
  Scene scene;
  if (!scene.render) {
    state.SkipWithError("no headless backend");
    return;
  }
  scene.render->DrawFrame();
  for (auto _ : state) benchmark::DoNotOptimize(scene.render->DrawFrame());
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMillisecond);

// The real paced loop on an unchanging scene for 2 s, then 2 s measured: frames drawn per
// second must be 0, and the CPU time a small share of the wall time.
void BM_Idle(benchmark::State& state) {
  Scene scene;
  if (!scene.render) {
    state.SkipWithError("no headless backend");
    return;
  }
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    auto start = Clock::now();
    uint64_t drawnAtMark = 0, stepsAtMark = 0;
    double cpuAtMark = 0;
    Clock::time_point mark;
    bool marked = false;
    RunFrameLoop(scene.engine, [&](double maxWait) {
      // Headless, the backend sleeps in short slices, so the clock is looked at often enough.
      scene.backend->PumpEvents(scene.engine, scene.render.get(), maxWait);
      auto now = Clock::now();
      if (!marked && now - start >= std::chrono::seconds(2)) {
        marked = true;
        mark = now;
        drawnAtMark = scene.render->framesDrawn();
        stepsAtMark = scene.engine.frameCount;
        cpuAtMark = CpuSeconds();
      }
      if (marked && now - mark >= std::chrono::seconds(2)) scene.engine.RequestQuit();
    });
    double wall = std::chrono::duration<double>(Clock::now() - mark).count();
    double cpu = CpuSeconds() - cpuAtMark;
    state.counters["drawnPerSecond"] = double(scene.render->framesDrawn() - drawnAtMark) / wall;
    state.counters["stepsPerSecond"] = double(scene.engine.frameCount - stepsAtMark) / wall;
    state.counters["cpuPerWall"] = cpu / wall;
  }
}
BENCHMARK(BM_Idle)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
