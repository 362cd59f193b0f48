#pragma once

#include <gtest/gtest.h>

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
#include "tests/support/EngineFixture.h"

namespace testsupport {

// A fresh engine whose packaged resources are a temporary folder of the test's own files, with
// every log line captured.
struct ServicesFixture : EngineFixture {
  // The real packaged resources (the card images serve as PNG fixtures) and the test's own,
  // in the fixture's temporary folder.
  std::filesystem::path packaged = engine::Resources::Root();
  std::filesystem::path root = TempPath();

  ServicesFixture() { engine::Resources::SetRoot(root); }

  void WriteFile(const std::string& relative, std::string_view bytes) {
    auto path = root / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void WriteFile(const std::string& relative, const std::vector<unsigned char>& bytes) {
    WriteFile(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

  void StepFrames(int frames) { Frames(frames); }
  void StepSeconds(double seconds) { StepFrames(static_cast<int>(std::lround(seconds / kFrame))); }

  // The bytes of a packaged card image ("As", "Ura").
  std::string CardPng(const std::string& name) const { return ReadCardPng(packaged, name); }
  static std::string ReadCardPng(const std::filesystem::path& resources, const std::string& name) {
    std::ifstream in(resources / "CommonImage/CardImage" / (name + ".png"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  using LogCapture::Logged;
  bool Logged(engine::LogLevel level, std::string_view text) const {
    for (auto& [l, t] : logs)
      if (l == level && t == text) return true;
    return false;
  }
};

}  // namespace testsupport
