#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Process.h"

namespace testsupport {

// A private X server (Xvfb) on a display number that nobody uses (no socket and no lock file),
// for tests and benchmarks that open real windows. It needs no window manager; it stops with
// the object. Numbers are tried from `first` on, in steps of `step`, so that programs running
// at once pick different ones; $RB_XVFB_DISPLAY, when set, is the only number tried.
class PrivateDisplay {
 public:
  // `extra` are more arguments for the server (such as "-wr", a white root window).
  explicit PrivateDisplay(const std::string& screen = "1280x720", int first = 120 + int(::getpid() % 97),
                          int step = 11, const std::vector<std::string>& extra = {}) {
    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) return;
    std::vector<int> numbers;
    if (const char* wanted = std::getenv("RB_XVFB_DISPLAY"); wanted && *wanted)
      numbers.push_back(std::atoi(wanted[0] == ':' ? wanted + 1 : wanted));
    else
      for (int n = first; n < 500; n += step) numbers.push_back(n);
    for (int n : numbers) {
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      if (std::filesystem::exists(socket) || std::filesystem::exists(lock)) continue;
      std::vector<std::string> argv{
          xvfb, ":" + std::to_string(n), "-screen", "0", screen + "x24", "-nolisten", "tcp"};
      argv.insert(argv.end(), extra.begin(), extra.end());
      auto candidate = std::make_unique<Process>(argv);
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (candidate->Running() && !std::filesystem::exists(socket) &&
             std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!candidate->Running() || !std::filesystem::exists(socket)) continue;
      server_ = std::move(candidate);
      name_ = ":" + std::to_string(n);
      return;
    }
  }
  ~PrivateDisplay() {
    if (!server_) return;
    server_->Signal(SIGTERM);
    server_->Wait(std::chrono::seconds(10));
  }
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  bool started() const { return server_ != nullptr; }
  // ":N", for DISPLAY.
  const std::string& name() const { return name_; }

  // Points this process's DISPLAY at the server and clears what would send SDL elsewhere.
  void UseInThisProcess() const {
    ::setenv("DISPLAY", name_.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
  }

 private:
  std::unique_ptr<Process> server_;
  std::string name_;
};

}  // namespace testsupport
