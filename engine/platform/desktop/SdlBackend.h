#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Result.h"
#include "engine/platform/desktop/SdlEventPump.h"
#include "engine/render/DeferredTextRasterizer.h"
#include "engine/render/desktop/SdlFontRasterizer.h"
#include "engine/render/desktop/SdlRenderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;

namespace engine {

class Engine;
class Platform;
class RenderSystem;

// The desktop platform's end of the app: SDL, a window (or, headless, an offscreen surface),
// the renderer and the font that draw on it, and the event pump. Opening it installs the SDL
// platform services (Platform::Current()) for as long as it lives.
class SdlBackend {
 public:
  // The smallest window the editor's layout holds in (equal chart cells, nothing overlapping):
  // a window manager keeps the window at least this large, and a smaller size set from outside
  // is grown back to it. Headless surfaces take any size.
  static constexpr int kMinimumWidth = 800;
  static constexpr int kMinimumHeight = 450;

  struct Options {
    bool headless = false;
    int width = 1280;
    int height = 720;
    std::string title = "Range Brush";
    // Draw a window through SDL's accelerated renderer (a GPU's, or Mesa's software GL where
    // there is none) instead of the default: the project's drawing on SDL's software renderer
    // into the window's own surface, which keeps its picture, so a frame redraws and shows only
    // what changed. RB_RENDERER=accelerated in the environment chooses it too.
    bool accelerated = false;
  };

  // Starts SDL and opens the window or the offscreen surface, or says why it cannot. Without
  // `headless` a real display is required: SDL's dummy and offscreen drivers are refused so the
  // app never runs invisibly by accident.
  static Result<std::unique_ptr<SdlBackend>> Open(const Options& options);
  ~SdlBackend();
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  Renderer& renderer() { return *renderer_; }
  // The labels' font. In a window it is found and opened after the first frame was presented,
  // so the first label drawn may wait for it; headless it is ready when Open returns.
  TextRasterizer& text() { return *font_; }
  // Why the run cannot go on, once PumpEvents found out (the font could not be opened; the
  // engine was asked to quit then), or nothing.
  const std::optional<std::string>& failure() const { return failure_; }
  // The font itself, waited for; null when it could not be opened.
  SdlFontRasterizer* font();
  bool headless() const { return headless_; }
  int width() const { return renderer_->width(); }
  int height() const { return renderer_->height(); }
  SDL_Window* window() const { return window_; }
  SdlEventPump& events() { return events_; }

  // Handles every pending SDL event: input goes through the event pump, a closed window asks
  // the engine to quit, resize and expose make `render` draw the next frame in full and update
  // the screen size that Device and the camera report. When no event is pending, it waits up to
  // `maxWaitSeconds` for one (0: it does not wait), so that a loop with nothing to do sleeps
  // until input arrives or its next routine is due.
  void PumpEvents(Engine& engine, RenderSystem* render, double maxWaitSeconds = 0);

 private:
  SdlBackend();
  void Handle(const SDL_Event& event, Engine& engine, RenderSystem* render);

  bool headless_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  SdlEventPump events_;
  Platform* installedPlatform_ = nullptr;
  std::optional<std::string> failure_;
  bool fontChecked_ = false;
  // Closed first of all when the backend goes, while SDL is still open (a load still running is
  // waited for then).
  std::unique_ptr<DeferredTextRasterizer> font_;
};

}  // namespace engine
