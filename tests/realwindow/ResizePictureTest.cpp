// The built app in a real window on a private X server while the window changes size many times
// in a row, as a hand dragging its corner: the screen, read back from the X server between the
// size changes, shows the chart in every sample, never a black window. The old picture stays
// until the new size's frame is presented.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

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

TEST(ResizePictureTest, ALiveResizeNeverShowsABlackWindow) {
  const char* app = std::getenv("RB_APP");
  if (testsupport::FindProgram("Xvfb").empty() || !app) GTEST_SKIP() << "needs Xvfb and the built app";
  testsupport::PrivateDisplay display("2560x1440", 140 + int(::getpid() % 79), 17);
  ASSERT_TRUE(display.started()) << "could not start Xvfb";
  display.UseInThisProcess();
  XScreen x;
  ASSERT_TRUE(x.ok());
  testsupport::TempDir dir("rb-resize-picture-");
  testsupport::Process process({app, "--size", "1280x720", "--data-dir", (dir.path() / "data").string()},
                               {{"DISPLAY", display.name()}});
  Window window = 0;
  for (auto end = Clock::now() + 20s; !window && Clock::now() < end; std::this_thread::sleep_for(5ms))
    window = x.Find("Range Brush");
  ASSERT_NE(window, 0u) << process.Stderr();
  x.MoveResize(window, 0, 0, 1280, 720);
  // The editor open and faded in.
  bool open = false;
  for (auto end = Clock::now() + 20s; !open && Clock::now() < end; std::this_thread::sleep_for(20ms))
    open = FoldedAlong(x, 360, 1280) > 400;
  ASSERT_TRUE(open) << "the chart never showed";
  std::this_thread::sleep_for(300ms);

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
  process.Signal(SIGTERM);
  EXPECT_EQ(process.Wait(10s), std::optional<int>(0)) << process.Stderr();
}

}  // namespace
