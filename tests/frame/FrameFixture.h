#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

// A fresh engine per test with the log captured, stepped by hand in frames of exactly 1/60 s.
struct FrameFixture : ::testing::Test {
  static constexpr double kFrame = 1.0 / 60.0;

  std::vector<std::pair<engine::LogLevel, std::string>> logs;
  engine::Engine engine;
  int sink = engine::Log::AddSink(
      [this](engine::LogLevel level, std::string_view text) { logs.emplace_back(level, std::string(text)); });

  FrameFixture() { engine::Log::SetStderrEnabled(false); }
  ~FrameFixture() override {
    engine::Log::RemoveSink(sink);
    engine::Log::SetStderrEnabled(true);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(kFrame);
  }

  std::vector<std::string> Logged(engine::LogLevel level) const {
    std::vector<std::string> out;
    for (auto& [l, text] : logs)
      if (l == level) out.push_back(text);
    return out;
  }
};
