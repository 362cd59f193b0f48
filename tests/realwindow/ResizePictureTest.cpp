// The built app in a real window on a private X server while the window changes size, as a hand
// dragging its corner would: the screen, read back from the X server between many size changes
// in a row, shows the chart in every sample, never a black window (the old picture stays until
// the new size's frame is presented); a window made too small grows back to the smallest size
// the layout holds in; tall windows show the app's background around the design area.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/PrivateDisplay.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/XScreen.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::XScreen;

// A folded cell as the chart draws it: the fresh chart is full of them.
constexpr XScreen::Rgb kFold{86, 102, 123};

// Folded pixels along three lines across the window: one of them may fall on the thin line
// between two chart rows.
int FoldedAlong(XScreen& x, int y, int width) {
  int most = 0;
  for (int dy : {0, 7, -13}) {
    const auto line = x.Read(0, y + dy, width, 1);
    most =
        std::max(most, int(std::count_if(line.begin(), line.end(), [](auto p) { return p.Near(kFold, 4); })));
  }
  return most;
}

class ResizePictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* app = std::getenv("RB_APP");
    if (testsupport::FindProgram("Xvfb").empty() || !app) GTEST_SKIP() << "needs Xvfb and the built app";
    display_ = std::make_unique<testsupport::PrivateDisplay>("2560x1440", 140 + int(::getpid() % 79), 17);
    ASSERT_TRUE(display_->started()) << "could not start Xvfb";
    display_->UseInThisProcess();
    x_ = std::make_unique<XScreen>();
    ASSERT_TRUE(x_->ok());
    process_ = std::make_unique<testsupport::Process>(
        std::vector<std::string>{app, "--size", "1280x720", "--data-dir", (dir_.path() / "data").string()},
        std::map<std::string, std::string>{{"DISPLAY", display_->name()}});
    for (auto end = Clock::now() + 20s; !window_ && Clock::now() < end; std::this_thread::sleep_for(5ms))
      window_ = x_->Find("Range Brush");
    ASSERT_NE(window_, 0u) << process_->Stderr();
    x_->MoveResize(window_, 0, 0, 1280, 720);
    // The editor open and faded in.
    bool open = false;
    for (auto end = Clock::now() + 20s; !open && Clock::now() < end; std::this_thread::sleep_for(20ms))
      open = FoldedAlong(*x_, 360, 1280) > 400;
    ASSERT_TRUE(open) << "the chart never showed";
    std::this_thread::sleep_for(300ms);
  }
  void TearDown() override {
    if (!process_) return;
    process_->Signal(SIGTERM);
    EXPECT_EQ(process_->Wait(10s), std::optional<int>(0)) << process_->Stderr();
  }

  std::unique_ptr<testsupport::PrivateDisplay> display_;
  std::unique_ptr<XScreen> x_;
  testsupport::TempDir dir_{"rb-resize-picture-"};
  std::unique_ptr<testsupport::Process> process_;
  Window window_ = 0;
};

TEST_F(ResizePictureTest, ALiveResizeNeverShowsABlackWindow) {
  XScreen& x = *x_;
  const Window window = window_;
  // Growing, shrinking and growing again, one size change about every 1/60 s; after each, the
  // screen is read several times before the next.
  int samples = 0;
  std::vector<std::string> black;
  for (int k = 0; k < 90; ++k) {
    const double t = std::fabs(std::sin(k * 0.11));
    const int w = 1280 + int(t * 640), h = 720 + int(t * 360);
    x.Resize(window, w, h);
    for (int i = 0; i < 4; ++i) {
      ++samples;
      if (FoldedAlong(x, h / 2, w) < 20) black.push_back(std::to_string(w) + "x" + std::to_string(h));
      std::this_thread::sleep_for(4ms);
    }
  }
  EXPECT_TRUE(black.empty()) << black.size() << " of " << samples << " samples showed no chart, the first at "
                             << black.front();
}

// Below 800 × 450 the chart's rows would no longer be equal and the figures under the chart would
// cover its last row: a smaller size set from outside (there is no window manager to refuse it)
// grows back. A window taller than wide shows the upright arrangement, the chart across its width
// near the top, on the app's background out to the window's edges, not black.
TEST_F(ResizePictureTest, ATooSmallWindowGrowsBackAndTallWindowsShowTheAppsBackground) {
  XScreen& x = *x_;
  x.Resize(window_, 640, 480);
  std::pair<int, int> size;
  for (auto end = Clock::now() + 5s; Clock::now() < end; std::this_thread::sleep_for(10ms))
    if ((size = x.Size(window_)) == std::pair{800, 480}) break;
  EXPECT_EQ(size, (std::pair{800, 480}));

  x.Resize(window_, 800, 1000);
  constexpr XScreen::Rgb kBackground{18, 22, 28};
  bool shown = false;
  for (auto end = Clock::now() + 5s; !shown && Clock::now() < end; std::this_thread::sleep_for(20ms))
    shown = x.At(3, 10).Near(kBackground, 2) && x.At(3, 990).Near(kBackground, 2) &&
            FoldedAlong(x, 200, 800) > 500;
  const XScreen::Rgb band = x.At(3, 10);
  EXPECT_TRUE(shown) << "the bands show " << int(band.r) << "," << int(band.g) << "," << int(band.b);
}

}  // namespace
