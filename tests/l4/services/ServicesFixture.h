#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace testsupport {

// A fresh engine whose packaged resources are a temporary folder of the test's own files, with
// every log line captured.
struct ServicesFixture : ::testing::Test {
  engine::Engine engine;
  // The real packaged resources (the card images serve as PNG fixtures) and the test's own.
  std::filesystem::path packaged = engine::Resources::Root();
  std::filesystem::path root;
  std::vector<std::pair<engine::LogLevel, std::string>> logs;
  int sink = 0;

  ServicesFixture() {
    static int counter = 0;
    root = std::filesystem::temp_directory_path() /
           ("rb-services-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    engine::Resources::SetRoot(root);
    engine::Log::SetStderrEnabled(false);
    sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
      logs.emplace_back(level, std::string(text));
    });
  }
  ~ServicesFixture() override {
    engine::Log::RemoveSink(sink);
    engine::Log::SetStderrEnabled(true);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  void WriteFile(const std::string& relative, std::string_view bytes) {
    auto path = root / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void WriteFile(const std::string& relative, const std::vector<unsigned char>& bytes) {
    WriteFile(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

  static constexpr double kFrame = 1.0 / 60.0;
  void StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine.Step(kFrame);
  }
  void StepSeconds(double seconds) { StepFrames(static_cast<int>(std::lround(seconds / kFrame))); }

  // The bytes of a packaged card image ("As", "Ura").
  std::string CardPng(const std::string& name) const { return ReadCardPng(packaged, name); }
  static std::string ReadCardPng(const std::filesystem::path& resources, const std::string& name) {
    std::ifstream in(resources / "CommonImage/CardImage" / (name + ".png"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  bool Logged(engine::LogLevel level, std::string_view text) const {
    for (auto& [l, t] : logs)
      if (l == level && t == text) return true;
    return false;
  }
};

}  // namespace testsupport
