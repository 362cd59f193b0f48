#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Process.h"

namespace testsupport {

// A private X server (Xvfb) on a display number that nobody uses (no socket and no lock file),
// for tests and benchmarks that open real windows. It needs no window manager; it stops with
// the object. Numbers are tried from `first` on, in steps of `step`, so that programs running
// at once pick different ones; $RB_XVFB_DISPLAY, when set, is tried first. A number that is in
// use (by this session or, through its abstract socket, another one) is passed over.
class PrivateDisplay {
 public:
  // `extra` are more arguments for the server (such as "-wr", a white root window).
  explicit PrivateDisplay(const std::string& screen = "1280x720", int first = 120 + int(::getpid() % 97),
                          int step = 11, const std::vector<std::string>& extra = {}) {
    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) {
      failure_ = "Xvfb is not installed";
      return;
    }
    std::vector<int> numbers;
    if (const char* wanted = std::getenv("RB_XVFB_DISPLAY"); wanted && *wanted)
      numbers.push_back(std::atoi(wanted[0] == ':' ? wanted + 1 : wanted));
    for (int n = first; n < 500; n += step) numbers.push_back(n);
    failure_ = "every display number tried is in use";
    for (int n : numbers) {
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      // A server of another session (another container, a sandbox with its own /tmp) shows no
      // file here but still holds the number's abstract socket, where X clients look first.
      if (std::filesystem::exists(socket) || std::filesystem::exists(lock) || AbstractSocketInUse(n))
        continue;
      std::vector<std::string> argv{
          xvfb, ":" + std::to_string(n), "-screen", "0", screen + "x24", "-nolisten", "tcp"};
      argv.insert(argv.end(), extra.begin(), extra.end());
      auto candidate = std::make_unique<Process>(argv);
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (candidate->Running() && !std::filesystem::exists(socket) &&
             std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!candidate->Running() || !std::filesystem::exists(socket)) {
        failure_ = ":" + std::to_string(n) + ": " + candidate->Stderr();
        continue;
      }
      // Two test programs may pick the same free number at once; the socket then belongs to the
      // one whose server won, while the other's is still on its way to failing. The lock file
      // names the server that holds the number.
      if (LockHolder(lock) != candidate->pid()) {
        candidate->Signal(SIGTERM);
        candidate->Wait(std::chrono::seconds(10));
        failure_ = ":" + std::to_string(n) + ": taken by another server at the same moment";
        continue;
      }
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
  // The process id an X server writes into its display's lock file, or -1.
  static pid_t LockHolder(const std::string& lock) {
    std::ifstream in(lock);
    long pid = -1;
    if (!(in >> pid)) return -1;
    return static_cast<pid_t>(pid);
  }

  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  bool started() const { return server_ != nullptr; }
  // Why no server started: "Xvfb is not installed", or the last attempt's number and error.
  const std::string& failure() const { return failure_; }
  // ":N", for DISPLAY.
  const std::string& name() const { return name_; }

  // Points this process's DISPLAY at the server and clears what would send SDL elsewhere.
  void UseInThisProcess() const {
    ::setenv("DISPLAY", name_.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
  }

 private:
  static bool AbstractSocketInUse(int number) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
    std::memcpy(address.sun_path + 1, name.data(), std::min(name.size(), sizeof(address.sun_path) - 2));
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    const bool inUse = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    ::close(fd);
    return inUse;
  }

  std::unique_ptr<Process> server_;
  std::string name_;
  std::string failure_;
};

}  // namespace testsupport
