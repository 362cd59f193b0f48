#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/Result.h"
#include "engine/render/RenderSystem.h"

namespace engine {
class Engine;
class KeyValueStore;
}  // namespace engine

// How the app starts, the same on every platform and for every program that puts it together
// (the desktop program, the page, `range render`, the benchmarks and the tests): on the store and
// the renderer it is given, it registers the app's components, loads the start scene and leaves
// the Initializer to bring the framework up on the next frame. The caller owns the backend (the
// window, its events and presenting) and runs the frames.
class AppStart {
 public:
  AppStart() = delete;

  struct Options {
    // Where downloaded asset bundles are cached; empty leaves the loader's own default.
    std::filesystem::path bundleCache;
    // Logs, in the first frame, the screen size and the design size start-up chose.
    bool logScreenMetrics = false;
  };

  // Starts the app on `engine`. A `store` replaces the engine's (null keeps the one it has).
  // With a `renderer`, the returned drawing system draws every frame into it (text through
  // `text`, which may be null); without one nothing is drawn and the result holds null. Fails,
  // with a sentence that says why, when the start scene cannot be loaded.
  static engine::Result<std::unique_ptr<engine::RenderSystem>> Start(
      engine::Engine& engine, std::unique_ptr<engine::KeyValueStore> store, engine::Renderer* renderer,
      engine::TextRasterizer* text, const Options& options);
};
