#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Result.h"
#include "engine/platform/desktop/SdlBackend.h"
#include "engine/render/RenderSystem.h"

// The app put together in this process the way its main does it: the engine, the store (the
// SQLite file in a data folder, or the engine's in-memory store when no folder is given), the
// headless SDL backend with the software renderer, drawing, every component kind the scenes
// name, the bundle cache and the start scene, whose Initializer brings the editor up over the
// next frames. Only the command line and the script runner are left out.
class InProcessApp {
 public:
  // With `window`, in a real window (a display is needed) instead of the headless surface.
  InProcessApp(const std::filesystem::path& dataDir, int width, int height, bool window = false);
  InProcessApp(const InProcessApp&) = delete;
  InProcessApp& operator=(const InProcessApp&) = delete;

  // Empty when start-up went well; else what failed.
  const std::string& error() const { return error_; }

  engine::Engine& engine() { return engine_; }
  engine::RenderSystem& render() { return *render_; }
  engine::SdlBackend& backend() { return *backend_; }

  // One frame of the app's fixed-step loop: platform events, then a 1/60 s step (which draws).
  void Frame();
  // Whether Layout_Title's OnActiveLayout has run: it records the open screen as it starts.
  static bool EditorOpened();
  // The app with the editor open (on the in-memory store, or the SQLite file in `dataDir`) and
  // its opening fade over, stepped there frame by frame, headless or in a window; the reason
  // when it could not be put together or the editor did not open.
  static engine::Result<std::unique_ptr<InProcessApp>> OpenEditor(int width, int height, bool window = false,
                                                                  const std::filesystem::path& dataDir = {});

 private:
  // Declared in the order main creates them, so they go away in the reverse order too.
  engine::Engine engine_;
  std::unique_ptr<engine::SdlBackend> backend_;
  std::unique_ptr<engine::RenderSystem> render_;
  std::string error_;
};
