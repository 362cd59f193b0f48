#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/EngineFixture.h"

namespace wwwtest {

// A fresh engine per test with every log line captured, and frame stepping that gives the
// loopback server real time between frames.
struct WWWFixture : testsupport::EngineFixture {
  std::thread::id mainThread = std::this_thread::get_id();

  void Step() { engine.Step(kFrame); }

  // Runs frames (a millisecond apart) until done() holds, for at most ten seconds; returns
  // whether it held.
  bool StepUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      Step();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // Steps for about the given wall time, for checks that nothing more happens.
  void StepFor(std::chrono::milliseconds wall) {
    const auto end = std::chrono::steady_clock::now() + wall;
    while (std::chrono::steady_clock::now() < end) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  bool Logged(engine::LogLevel level, std::string_view text) const {
    for (auto& [l, t] : logs)
      if (l == level && t == text) return true;
    return false;
  }
  int CountLogged(engine::LogLevel level) const {
    int n = 0;
    for (auto& entry : logs)
      if (entry.first == level) ++n;
    return n;
  }
};

}  // namespace wwwtest
