// The real window under a private X server: xdotool presses, drags across several cells and
// releases, and the app's log shows what the scene received. Needs Xvfb and xdotool; no window
// manager and no running display server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "Process.h"

namespace {

using apptest::Process;
using namespace std::chrono_literals;

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

TEST(XvfbWindowTest, MousePressDragAndReleaseReachTheCells) {
  std::string xvfb = apptest::FindProgram("Xvfb"), xdotool = apptest::FindProgram("xdotool");
  if (xvfb.empty() || xdotool.empty()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  const char* app = std::getenv("RB_APP");
  ASSERT_TRUE(app && std::filesystem::exists(app));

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
  std::map<std::string, std::string> env{
      {"DISPLAY", ":" + std::to_string(display)}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};

  std::string data = apptest::MakeTempDir();
  {
    Process rangebrush({app, "--size", "1280x720", "--data-dir", data}, env);
    std::string out, err;
    ASSERT_EQ(Process::Run({xdotool, "search", "--sync", "--name", "Range Brush"}, &out, &err, env), 0)
        << err;
    std::string window = out.substr(0, out.find('\n'));
    // The demo's middle row: A2 to D2 at design x = -375, -125, 125, 375 and y = -20, that is
    // window pixels x = 265, 515, 765, 1015 and y = 380 at 1280 × 720.
    std::vector<std::string> steps{xdotool, "mousemove", "--window",  window, "--sync",
                                   "265",   "380",       "mousedown", "1"};
    for (const char* x : {"390", "515", "640", "765", "890", "1015"})
      for (const char* arg : {"mousemove", "--window", window.c_str(), "--sync", x, "380"})
        steps.push_back(arg);
    steps.insert(steps.end(), {"mouseup", "1"});
    ASSERT_EQ(Process::Run(steps, &out, &err, env), 0) << err;
    EXPECT_TRUE(
        WaitFor([&] { return rangebrush.Stderr().find("DemoCell: up A2") != std::string::npos; }, 10s))
        << rangebrush.Stderr();
    // SDL turns SIGTERM into a quit request: the app closes its window and exits cleanly.
    rangebrush.Signal(SIGTERM);
    auto code = rangebrush.Wait(10s);
    EXPECT_EQ(code, std::optional<int>(0)) << rangebrush.Stderr();

    std::istringstream log(rangebrush.Stderr());
    std::vector<std::string> events;
    for (std::string line; std::getline(log, line);)
      if (line.find("DemoCell: down") != std::string::npos ||
          line.find("DemoCell: up") != std::string::npos ||
          (line.find("DemoCell: enter") != std::string::npos && !events.empty()))
        events.push_back(line.substr(line.find("DemoCell: ")));
    EXPECT_EQ(events,
              (std::vector<std::string>{"DemoCell: down A2 pointer 0", "DemoCell: enter B2 pointer 0",
                                        "DemoCell: enter C2 pointer 0", "DemoCell: enter D2 pointer 0",
                                        "DemoCell: up A2 pointer 0"}));
  }
  server->Signal(SIGTERM);
  server->Wait(10s);
  std::filesystem::remove_all(data);
}

}  // namespace
