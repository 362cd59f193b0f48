// The SDL window backend under a private X server: xdotool presses, drags across several
// colliders and releases, and the scene records what its handlers received. Needs Xvfb and
// xdotool, but no window manager and no running display server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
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
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/Process.h"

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

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

TEST(WindowXvfbTest, MousePressDragAndReleaseReachTheColliders) {
  std::string xvfb = testsupport::FindProgram("Xvfb"), xdotool = testsupport::FindProgram("xdotool");
  if (xvfb.empty() || xdotool.empty()) GTEST_SKIP() << "Xvfb or xdotool is not installed";

  // A display number nobody uses: no socket and no lock file.
  std::unique_ptr<Process> server;
  int display = 0;
  for (int n = 90 + int(::getpid() % 100); n < 400 && !server; n += 7) {
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    if (std::filesystem::exists(socket) || std::filesystem::exists(lock)) continue;
    auto candidate = std::make_unique<Process>(std::vector<std::string>{
        xvfb, ":" + std::to_string(n), "-screen", "0", "1280x720x24", "-nolisten", "tcp"});
    if (WaitFor([&] { return std::filesystem::exists(socket) || !candidate->Running(); }, 10s) &&
        candidate->Running()) {
      server = std::move(candidate);
      display = n;
    }
  }
  ASSERT_TRUE(server) << "could not start Xvfb";
  std::string displayName = ":" + std::to_string(display);
  std::map<std::string, std::string> env{{"DISPLAY", displayName}};
  ::setenv("DISPLAY", displayName.c_str(), 1);
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("SDL_VIDEODRIVER");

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
  EXPECT_EQ(log, (std::vector<std::string>{"enter Cell1 0", "down Cell1 0", "enter Cell2 0", "enter Cell3 0",
                                           "enter Cell4 0", "up Cell1 0"}));
  ::unsetenv("DISPLAY");
  server->Signal(SIGTERM);
  server->Wait(10s);
}

}  // namespace
}  // namespace engine
