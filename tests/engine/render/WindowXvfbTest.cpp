// The SDL window backend under a private X server: xdotool presses, drags across several
// colliders and releases, and the scene records what its handlers received. Needs Xvfb and
// xdotool, but no window manager and no running display server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/input/BoxCollider.h"
#include "engine/input/EventSystem.h"
#include "engine/input/PhysicsRaycaster.h"
#include "engine/input/PointerDownHandler.h"
#include "engine/input/PointerEnterHandler.h"
#include "engine/input/PointerUpHandler.h"
#include "engine/platform/Platform.h"
#include "engine/platform/desktop/SdlBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/ImageDecoder.h"
#include "tests/engine/render/RenderTestScene.h"
#include "tests/support/PngFile.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

using testsupport::Process;
using namespace std::chrono_literals;

class Recorder : public ComponentT<Recorder>,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public PointerEnterHandler {
 public:
  explicit Recorder(std::vector<std::string>* log = nullptr) : log_(log) {}
  void OnPointerDown(const PointerEventData& e) override { Add("down", e); }
  void OnPointerUp(const PointerEventData& e) override { Add("up", e); }
  void OnPointerEnter(const PointerEventData& e) override { Add("enter", e); }

 private:
  void Add(const char* what, const PointerEventData& e) {
    if (log_) log_->push_back(std::string(what) + " " + node().name() + " " + std::to_string(e.pointerId));
  }
  std::vector<std::string>* log_;
};

// A private X server for one test, large enough for the biggest window a test opens.
class WindowXvfbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb = testsupport::FindProgram("Xvfb");
    xdotool = testsupport::FindProgram("xdotool");
    if (xvfb.empty() || xdotool.empty()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    display = std::make_unique<testsupport::PrivateDisplay>("2560x1440", 90 + int(::getpid() % 100), 7);
    ASSERT_TRUE(display->started()) << "could not start Xvfb";
    env = {{"DISPLAY", display->name()}};
    display->UseInThisProcess();
  }
  void TearDown() override {
    if (display) ::unsetenv("DISPLAY");
  }

  std::string xvfb, xdotool;
  std::unique_ptr<testsupport::PrivateDisplay> display;
  std::map<std::string, std::string> env;
};

TEST_F(WindowXvfbTest, MousePressDragAndReleaseReachTheColliders) {
  std::vector<std::string> log;
  {
#if defined(__SANITIZE_ADDRESS__)
    // SDL loads X, D-Bus and GL driver libraries for the window and unloads some of them at
    // SDL_Quit; what they keep until exit cannot be attributed to a module, so no suppression
    // can name it. Allocations of this block only are left out of the leak report; the same
    // drawing code runs leak-checked in the headless tests.
    __lsan::ScopedDisabler leaksOfTheWindowDrivers;
#endif
    Engine engine;
    auto opened = SdlBackend::Open({.headless = false, .width = 1280, .height = 720});
    ASSERT_TRUE(opened) << opened.error();
    auto backend = std::move(*opened);
    RenderSystem render(engine, backend->renderer(), &backend->text());
    Node* cameraNode = engine.scene().CreateRoot("Camera");
    cameraNode->transform().SetLocalPosition({0, 0, -100});
    cameraNode->AddComponent<Camera>();
    cameraNode->AddComponent<PhysicsRaycaster>();
    engine.scene().CreateRoot("EventSystem")->AddComponent<EventSystem>();
    // Four 200-unit cells in a row at x = -375, -125, 125, 375: window pixels 265 to 1015.
    Node* row = engine.scene().CreateRoot("Row");
    for (int i = 0; i < 4; ++i) {
      Node* cell = row->AddChild(std::string("Cell") + char('1' + i));
      cell->transform().SetLocalPosition({-375.0f + 250.0f * float(i), 0, 0});
      cell->AddComponent<BoxCollider>()->SetSize({200, 200, 1});
      cell->AddComponent<Recorder>(&log);
    }

    // xdotool runs beside the frame loop, as a user's hand would.
    std::string script = "w=$(" + xdotool + " search --sync --name 'Range Brush' | head -n 1) && " + xdotool +
                         " mousemove --window $w --sync 265 360 mousedown 1";
    for (int x : {390, 515, 640, 765, 890, 1015})
      script += " mousemove --window $w --sync " + std::to_string(x) + " 360";
    script += " mouseup 1";
    Process hand({"/bin/sh", "-c", script}, env);
    auto deadline = std::chrono::steady_clock::now() + 20s;
    bool released = false;
    while (std::chrono::steady_clock::now() < deadline && !released) {
      backend->PumpEvents(engine, &render);
      engine.Step(1.0 / 60);
      for (auto& line : log) released = released || line.rfind("up ", 0) == 0;
      if (!hand.Running() && !released && hand.Wait(0ms) != std::optional<int>(0)) break;
      std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(hand.Wait(5s), std::optional<int>(0)) << hand.Stderr();
    EXPECT_GE(render.framesDrawn(), 1u);
  }
  // Where the X pointer rests before the first move is the server's choice, and its way from
  // there to Cell1 may pass other cells: compare from the enter that precedes the press.
  auto press = std::find(log.begin(), log.end(), "down Cell1 0");
  ASSERT_NE(press, log.end());
  ASSERT_NE(press, log.begin());
  EXPECT_EQ(std::vector<std::string>(press - 1, log.end()),
            (std::vector<std::string>{"enter Cell1 0", "down Cell1 0", "enter Cell2 0", "enter Cell3 0",
                                      "enter Cell4 0", "up Cell1 0"}));
}

// The window's pixels as the X server holds them, read with ImageMagick's import.
Result<std::shared_ptr<const Image>> WindowPixels(const std::map<std::string, std::string>& env) {
  const testsupport::TempDir folder("rb-window-");
  const auto path = folder.path() / "window.png";
  std::string out, err;
  const int code =
      Process::Run({"/bin/sh", "-c",
                    "import -window \"$(xdotool search --name 'Range Brush' | head -n 1)\" " + path.string()},
                   &out, &err, env);
  if (code != 0) return Fail("import failed: " + err);
  return testsupport::ReadPng(path);
}

// Whether the window shows exactly what was drawn: every pixel of the X server's copy has the
// colour of the renderer's own picture (the window has no alpha, so alpha is not compared).
void ExpectWindowShows(const PixelImage& drawn, const std::map<std::string, std::string>& env) {
  auto shown = WindowPixels(env);
  ASSERT_TRUE(shown) << shown.error();
  const Image& window = **shown;
  ASSERT_EQ(window.width, drawn.width());
  ASSERT_EQ(window.height, drawn.height());
  int wrong = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) {
      const uint8_t* a = drawn.PixelAt(x, y);
      const uint8_t* b = &window.rgba[(size_t(y) * size_t(window.width) + size_t(x)) * 4];
      if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) ++wrong;
    }
  EXPECT_EQ(wrong, 0) << "pixels that differ between the drawn frame and the window";
}

TEST_F(WindowXvfbTest, TheWindowKeepsItsPictureAndShowsEachRedrawnArea) {
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler leaksOfTheWindowDrivers;
#endif
  Engine engine;
  auto opened = SdlBackend::Open({.headless = false, .width = 640, .height = 360});
  ASSERT_TRUE(opened) << opened.error();
  auto backend = std::move(*opened);
  ASSERT_TRUE(backend->renderer().keepsPicture()) << "the default window drawing keeps its picture";
  RenderSystem render(engine, backend->renderer(), &backend->text());
  rendertest::AddCamera(engine)->SetBackgroundColor({0.1f, 0.1f, 0.2f, 1});
  Node* root = engine.scene().CreateRoot("Root");
  std::vector<SpriteRenderer*> cells;
  for (int i = 0; i < 4; ++i)
    cells.push_back(rendertest::AddSprite(root, "Cell" + std::to_string(i),
                                          {-300.0f + 200.0f * float(i), 0, 0}, {0.3f, 0.4f, 0.5f, 1},
                                          {1.5f, 1.5f, 1}));
  // Half transparent over the cells, as the chart's strips are drawn over each other.
  rendertest::AddSprite(root, "Veil", {0, 0, -1}, {1, 1, 1, 0.5f}, {8, 0.3f, 1});

  std::optional<PixelImage> drawn;
  auto frame = [&] {
    Platform::Current().CaptureFrame(std::nullopt, [&](Result<PixelImage> f) {
      ASSERT_TRUE(f) << f.error();
      drawn = std::move(*f);
    });
    backend->PumpEvents(engine, &render);
    engine.Step(1.0 / 60);
    ASSERT_TRUE(drawn);
  };
  frame();
  ExpectWindowShows(*drawn, env);
  // One cell changes colour, then another moves: each frame redraws and shows only a part.
  cells[1]->SetColor({0.9f, 0.3f, 0.2f, 1});
  const uint64_t partial = render.partialFramesDrawn();
  frame();
  EXPECT_EQ(render.partialFramesDrawn(), partial + 1);
  ExpectWindowShows(*drawn, env);
  cells[3]->node().transform().SetLocalPosition({250, 40, 0});
  frame();
  EXPECT_EQ(render.partialFramesDrawn(), partial + 2);
  ExpectWindowShows(*drawn, env);

  // Unmapped, the X server forgets what the window showed; mapped again, the kept picture is
  // shown as it is, without drawing a frame.
  std::string out, err;
  ASSERT_EQ(Process::Run({"/bin/sh", "-c",
                          xdotool + " search --name 'Range Brush' | head -n 1 | while read w; do " + xdotool +
                              " windowunmap --sync $w windowmap --sync $w; done"},
                         &out, &err, env),
            0)
      << err;
  const uint64_t drawnBefore = render.framesDrawn();
  for (int i = 0; i < 10; ++i) {
    backend->PumpEvents(engine, &render);
    engine.Step(1.0 / 60);
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(render.framesDrawn(), drawnBefore);
  ExpectWindowShows(*drawn, env);
}

}  // namespace
}  // namespace engine
