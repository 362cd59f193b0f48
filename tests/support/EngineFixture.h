#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/platform/NullPlatform.h"
#include "engine/platform/Platform.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace testsupport {

// What nearly every test starts from: a fresh engine with no window or other backend (the
// engine's null platform, whose clipboard is a string in memory; nothing is drawn unless a test
// attaches a renderer of its own), an in-memory store, the log captured (LogCapture's lists are
// the fixture's own members) and a temporary folder made on first use. Frames are stepped by
// hand, exactly 1/60 s each.
//
// The log capture is a base, so it is made before the engine and goes after it: what the
// engine logs while it shuts down is still captured and kept off stderr.
class EngineFixture : public ::testing::Test, public LogCapture {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  EngineFixture() {
    auto memory = std::make_unique<engine::MemoryKeyValueStore>();
    store = memory.get();
    engine.SetStore(std::move(memory));
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(kFrame);
  }

  // The test's own folder, removed with everything in it when the test ends.
  const std::filesystem::path& TempPath() {
    if (!temp_) temp_.emplace();
    return temp_->path();
  }
  const TempDir& Temp() {
    TempPath();
    return *temp_;
  }

  // The running engine's platform: a fresh engine has the null one. (Only a test that calls
  // this links the platform module.)
  engine::NullPlatform& platform() {
    auto* null = dynamic_cast<engine::NullPlatform*>(&engine::Platform::Current());
    EXPECT_TRUE(null) << "a backend installed its own platform";
    if (!null) engine::Platform::Install(nullptr);
    return static_cast<engine::NullPlatform&>(engine::Platform::Current());
  }

  engine::Engine engine;
  engine::MemoryKeyValueStore* store = nullptr;

 private:
  std::optional<TempDir> temp_;
};

}  // namespace testsupport
