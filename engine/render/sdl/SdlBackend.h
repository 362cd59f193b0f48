#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/sdl/SdlFontRasterizer.h"
#include "engine/render/sdl/SdlRenderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;

namespace engine {

class Engine;
class RenderSystem;

// The platform end of the app: SDL, a window (or, headless, a software renderer drawing into
// an offscreen surface), the renderer and the font, and the event pump that turns SDL events
// into pointer actions, window changes and quit requests.
class SdlBackend {
 public:
  struct Options {
    bool headless = false;
    int width = 1280;
    int height = 720;
    std::string title = "Range Brush";
  };
  enum class PointerAction { Down, Move, Up };
  // Pointer 0 is the mouse; touches get ids from 1, each finger its own for as long as it is
  // down. Positions are window pixels, origin top-left.
  using PointerSink = std::function<void(PointerAction action, int pointerId, Vec2 pixel)>;

  // Starts SDL and opens the window or the offscreen surface. On failure returns null with a
  // sentence in *error. Without `headless` a real display is required: SDL's dummy and
  // offscreen drivers are refused so the app never runs invisibly by accident.
  static std::unique_ptr<SdlBackend> Open(const Options& options, std::string* error);
  ~SdlBackend();
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  Renderer& renderer() { return *renderer_; }
  TextRasterizer& text() { return *font_; }
  SdlFontRasterizer& font() { return *font_; }
  bool headless() const { return headless_; }
  int width() const { return renderer_->width(); }
  int height() const { return renderer_->height(); }
  SDL_Window* window() const { return window_; }

  // Where pointer actions go; by default into the engine's pointer queue (PointerInput), the one
  // queue the event system reads. Tests may watch the raw actions instead.
  void SetPointerSink(PointerSink sink) { pointerSink_ = std::move(sink); }
  static void ToPointerInput(PointerAction action, int pointerId, Vec2 pixel);
  // Handles every pending SDL event: pointer actions go to the sink, a closed window asks the
  // engine to quit, resize and expose make `render` draw the next frame in full and update
  // the screen size that Device and the camera report. With maxWaitSeconds > 0 it first waits
  // up to that long (+infinity: for good) until an event arrives, asleep meanwhile.
  void PumpEvents(Engine& engine, RenderSystem* render, double maxWaitSeconds = 0);

  // Writes an image as a PNG file; false with *error on failure.
  static bool SavePng(const PixelImage& image, const std::string& path, std::string* error);

 private:
  SdlBackend() = default;
  void Handle(const SDL_Event& event, Engine& engine, RenderSystem* render);
  void WaitForEvent(double maxWaitSeconds);
  int TouchPointer(int64_t finger, bool allocate);

  bool headless_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  std::unique_ptr<SdlFontRasterizer> font_;
  PointerSink pointerSink_ = &SdlBackend::ToPointerInput;
  std::map<int64_t, int> fingers_;
  Vec2 mouse_{};
};

}  // namespace engine
