// The editor in a real window on a private X server while the window changes size, as a user
// dragging its corner (or a display change) would: after each new size every control lies
// inside the window and a mouse stroke paints the row of cells under the pointer. The app runs
// in this process, put together as main does, so the test can look at the controls; xdotool
// resizes the window and moves the mouse.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "app/AppStart.h"
#include "editor/Layout_Title.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/input/BoxCollider.h"
#include "engine/platform/desktop/SdlBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/script/ScriptTarget.h"
#include "range/HandChart.h"
#include "range/UserData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Process.h"

namespace {

using testsupport::Process;
using namespace std::chrono_literals;

struct Size {
  int width, height;
  int row;  // the chart row stroked at this size
};

class LiveResizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xdotool_ = testsupport::FindProgram("xdotool");
    if (testsupport::FindProgram("Xvfb").empty() || xdotool_.empty())
      GTEST_SKIP() << "Xvfb or xdotool is not installed";
    display_ = std::make_unique<testsupport::PrivateDisplay>("2560x1440", 130 + int(::getpid() % 89), 13);
    ASSERT_TRUE(display_->started()) << "could not start Xvfb";
    display_->UseInThisProcess();
    env_ = {{"DISPLAY", display_->name()}};
  }

  // One frame of the app's loop.
  void Frame() {
    backend_->PumpEvents(engine_, render_.get());
    engine_.Step(1.0 / 60.0);
  }
  // Frames until `done` or the timeout; false on timeout.
  template <class Done>
  bool FramesUntil(Done done, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frame();
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }
  // Runs xdotool with `args` beside the frame loop, as a hand on a mouse would.
  void Hand(const std::vector<std::string>& args) {
    std::vector<std::string> argv{xdotool_};
    argv.insert(argv.end(), args.begin(), args.end());
    Process hand(argv, env_);
    ASSERT_TRUE(FramesUntil([&] { return !hand.Running(); }, 30s)) << "xdotool did not finish";
    ASSERT_EQ(hand.Wait(1s), std::optional<int>(0)) << hand.Stderr();
  }

  // The window pixel of the centre of a chart cell's hit area.
  static engine::Vec2 CellPixel(int row, int column) {
    auto resolved =
        engine::ScriptTarget::Resolve("Table/Parent/" + HandChart::HandAt(row, column) + "/ClickTarget");
    if (auto* message = std::get_if<std::string>(&resolved)) {
      ADD_FAILURE() << *message;
      return {};
    }
    return std::get<engine::ScriptTarget::Resolved>(resolved).screen;
  }

  // Every active hit area of the screen, as the window's pixels it covers: none may reach out
  // of the window.
  void ExpectControlsInside(int width, int height) {
    const engine::Camera* camera = engine::ScriptTarget::PointerCamera();
    ASSERT_NE(camera, nullptr);
    int controls = 0;
    engine_.scene().ForEachNode([&](engine::Node& node) {
      const auto* box = node.GetComponent<engine::BoxCollider>();
      if (!box || !node.activeInHierarchy()) return;
      ++controls;
      const engine::Vec3 c = box->center(), s = box->size();
      float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
      for (float dx : {-0.5f, 0.5f})
        for (float dy : {-0.5f, 0.5f}) {
          const engine::Vec3 corner{c.x + dx * s.x, c.y + dy * s.y, c.z};
          const engine::Vec2 p = camera->WorldToScreen(node.transform().world().MultiplyPoint(corner));
          x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
      // Half a pixel of rounding either way.
      EXPECT_TRUE(x0 >= -0.5f && y0 >= -0.5f && x1 <= float(width) + 0.5f && y1 <= float(height) + 0.5f)
          << node.Path() << " reaches out of the " << width << "x" << height << " window: [" << x0 << ", "
          << x1 << "] x [" << y0 << ", " << y1 << "]";
    });
    EXPECT_GE(controls, 169) << "the chart's cells and the editor's buttons";
  }

  // Moves to the row's first cell, presses there, moves through every cell of the row in
  // quarter-cell steps and lets go on the last.
  void StrokeRow(const std::string& window, int row) {
    std::vector<std::string> args;
    auto moveTo = [&](engine::Vec2 p) {
      for (const char* word : {"mousemove", "--window", window.c_str(), "--sync"}) args.push_back(word);
      args.push_back(std::to_string(int(std::lround(p.x))));
      args.push_back(std::to_string(int(std::lround(p.y))));
    };
    // The way to the stroke's start crosses other cells; hovering arms no lock, and a hand
    // rests a moment before it presses.
    engine::Vec2 from = CellPixel(row, 0);
    moveTo(from);
    Hand(args);
    for (int i = 0; i < 5; ++i) Frame();
    args.clear();
    args.insert(args.end(), {"mousedown", "1"});
    for (int column = 1; column < HandChart::kRows; ++column) {
      const engine::Vec2 to = CellPixel(row, column);
      for (int k = 1; k <= 4; ++k)
        moveTo({from.x + (to.x - from.x) * float(k) / 4, from.y + (to.y - from.y) * float(k) / 4});
      from = to;
    }
    args.insert(args.end(), {"mouseup", "1"});
    Hand(args);
    for (int i = 0; i < 5; ++i) Frame();
  }

  std::string xdotool_;
  std::unique_ptr<testsupport::PrivateDisplay> display_;
  std::map<std::string, std::string> env_;
  engine::Engine engine_;
  std::unique_ptr<engine::SdlBackend> backend_;
  std::unique_ptr<engine::RenderSystem> render_;
};

TEST_F(LiveResizeTest, AfterEveryResizeTheControlsFitAndAStrokePaintsTheCellsUnderThePointer) {
#if defined(__SANITIZE_ADDRESS__)
  // SDL loads and partly unloads the X driver libraries of the window; what they keep until
  // exit cannot be attributed to a module. The app's code runs leak-checked headless too.
  __lsan::ScopedDisabler leaksOfTheWindowDrivers;
#endif
  // Keeps what the app logs off stderr, and gives stderr back also when an assertion ends the
  // test early.
  testsupport::LogCapture quiet;
  auto opened = engine::SdlBackend::Open({.headless = false, .width = 1280, .height = 720});
  ASSERT_TRUE(opened) << opened.error();
  backend_ = std::move(*opened);
  auto started = AppStart::Start(engine_, nullptr, &backend_->renderer(), &backend_->text(), {});
  ASSERT_TRUE(started) << started.error();
  render_ = std::move(*started);
  ASSERT_TRUE(FramesUntil([] { return static_cast<bool>(Layout_Title::self()); }, 30s))
      << "the editor did not open";
  for (int i = 0; i < 40; ++i) Frame();  // the fade-in

  std::string out, err;
  ASSERT_EQ(Process::Run({xdotool_, "search", "--sync", "--name", "Range Brush"}, &out, &err, env_), 0)
      << err;
  std::string window;
  std::istringstream(out) >> window;
  ASSERT_FALSE(window.empty());
  // No window manager places the window: keep it at the screen's corner so that the pointer
  // can reach all of it at every size.
  Hand({"windowmove", "--sync", window, "0", "0"});

  const Size sizes[] = {{1280, 720, 0}, {1024, 768, 2}, {1920, 1080, 4}, {800, 600, 7}, {2560, 1080, 12}};
  std::set<int> strokedRows;
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    if (engine::Device::ScreenWidth() != size.width || engine::Device::ScreenHeight() != size.height)
      Hand({"windowsize", window, std::to_string(size.width), std::to_string(size.height)});
    ASSERT_TRUE(FramesUntil(
        [&] {
          return engine::Device::ScreenWidth() == size.width && engine::Device::ScreenHeight() == size.height;
        },
        10s))
        << "the window did not take the size";
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(render_->lastCommands().empty(), false);
    ExpectControlsInside(size.width, size.height);
    StrokeRow(window, size.row);
    strokedRows.insert(size.row);

    // The stroke's release saved the slot: exactly the rows stroked so far are painted.
    const auto range = UserData::LoadRangeData(engine_.store(), 1);
    ASSERT_TRUE(range);
    std::vector<std::string> wrong;
    for (int row = 0; row < HandChart::kRows; ++row)
      for (int column = 0; column < HandChart::kRows; ++column) {
        const std::string hand = HandChart::HandAt(row, column);
        const auto* combos = range->Find(hand);
        const float raise = strokedRows.count(row) ? 1.0f : 0.0f;
        bool right = combos != nullptr;
        if (combos)
          for (const auto& [combo, mix] : *combos) right = right && *mix.Find("Raise") == raise;
        if (!right) wrong.push_back(hand);
      }
    EXPECT_EQ(wrong, std::vector<std::string>{}) << "hands whose Raise is not what the strokes painted";
  }
}

}  // namespace
