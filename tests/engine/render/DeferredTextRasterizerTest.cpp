/*
 * Checks a text rasterizer that gets its real font from a factory run on another thread. Each test
 * hands it a fake factory whose call counter shows whether a load has run. The factory's function
 * points back at the object that made it, so that object is declared before the rasterizer and
 * outlives it. Where a load must be caught half done, a gate holds it and a helper thread opens
 * the gate after a short sleep.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "RenderTestScene.h"
#include "engine/render/DeferredTextRasterizer.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// A factory that counts its calls, notes its thread and, when given a gate, waits at it before
// it makes the rasterizer (or fails, with a message).
struct Factory {
  std::atomic<int> calls{0};
  std::atomic<std::thread::id> thread{};
  // Left unset, the future is not valid and the load runs straight through.
  std::shared_future<void> gate;
  const char* failure = nullptr;

  DeferredTextRasterizer::Factory Make() {
    return [this]() -> Result<std::unique_ptr<TextRasterizer>> {
      // Counted before the wait, so a test can tell that a load has begun while the gate still
      // holds it.
      ++calls;
      thread = std::this_thread::get_id();
      if (gate.valid()) gate.wait();
      if (failure) return Fail(failure);
      return std::unique_ptr<TextRasterizer>(std::make_unique<rendertest::FakeRasterizer>());
    };
  }
};

TEST(DeferredTextRasterizerTest, StartReturnsAtOnceAndTheFirstLabelWaitsForTheFontMadeOnAnotherThread) {
  Factory factory;
  std::promise<void> open;
  factory.gate = open.get_future().share();
  DeferredTextRasterizer text(factory.Make());
  EXPECT_EQ(factory.calls, 0) << "nothing is loaded before it is asked for";
  EXPECT_FALSE(text.finished());

  text.Start();
  text.Start();
  EXPECT_FALSE(text.finished()) << "Start does not wait for the load";
  // Render below blocks this thread until the load ends, so the gate has to be opened from another
  // one.
  std::thread release([&] {
    std::this_thread::sleep_for(20ms);
    open.set_value();
  });
  const std::optional<PixelImage> label = text.Render("AKs", 16, TextAlignment::Center);
  release.join();
  ASSERT_TRUE(label.has_value());
  EXPECT_EQ(label->width(), 30);
  EXPECT_EQ(label->height(), 16);
  EXPECT_TRUE(text.Covers("AKs"));
  EXPECT_TRUE(text.finished());
  EXPECT_EQ(factory.calls, 1) << "one load, whatever the number of Start calls and labels";
  EXPECT_NE(factory.thread.load(), std::this_thread::get_id());
}

TEST(DeferredTextRasterizerTest, ALabelAskedBeforeAnyStartLoadsTheFontThen) {
  Factory factory;
  DeferredTextRasterizer text(factory.Make());
  // Covers comes first and without Start, so it has to bring the load about itself; the calls
  // after it reuse the result.
  EXPECT_TRUE(text.Covers("A"));
  EXPECT_TRUE(text.Render("A", 10, TextAlignment::Left).has_value());
  text.Start();
  EXPECT_EQ(factory.calls, 1);
}

TEST(DeferredTextRasterizerTest, AFontThatCannotBeMadeGivesItsReasonAndLogsItOnce) {
  testsupport::LogCapture log;
  Factory factory;
  factory.failure = "no font with Japanese glyphs was found";
  DeferredTextRasterizer text(factory.Make());
  text.Start();
  const Result<TextRasterizer*> got = text.Get();
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error(), "no font with Japanese glyphs was found");
  EXPECT_TRUE(text.finished());
  EXPECT_FALSE(text.Render("A", 10, TextAlignment::Left).has_value());
  EXPECT_FALSE(text.Covers("A"));
  EXPECT_FALSE(text.Render("B", 10, TextAlignment::Left).has_value());
  // Get and three later requests all met the failure, yet it is logged once.
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("no font with Japanese glyphs"), std::string::npos) << log.errors[0];
  EXPECT_EQ(factory.calls, 1) << "a failed load is not tried again";
}

TEST(DeferredTextRasterizerTest, GoingAwayWaitsForALoadStillRunning) {
  Factory factory;
  std::promise<void> open;
  factory.gate = open.get_future().share();
  // Set after the inner block ends, so it stays false for as long as the destructor is waiting.
  std::atomic<bool> destroyed{false};
  std::thread release([&] {
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(destroyed) << "the destructor returned while the factory still ran";
    open.set_value();
  });
  {
    DeferredTextRasterizer text(factory.Make());
    // The loop below waits until the factory has been entered; otherwise the block could end
    // before the load ran, and nothing would show the destructor waiting for it.
    text.Start();
    while (factory.calls == 0) std::this_thread::yield();
  }
  destroyed = true;
  release.join();
}

}  // namespace
}  // namespace engine
