#pragma once

#include <functional>
#include <memory>

#include "engine/core/FramePacer.h"
#include "engine/platform/web/WebTextRasterizer.h"
#include "engine/render/software/SoftwareRenderer.h"

namespace engine {

class Engine;
class RenderSystem;

// The platform end of the app in a browser: the page's canvas, drawn at the device's pixel
// ratio by the software renderer, of which only the rectangles a frame changed are put on the
// canvas; the browser's fonts for labels; pointer events (mouse, pen, each finger its own
// pointer, captured to the canvas while down) into the engine's pointer queue; the window's
// size and rotation; and the frame loop, which asks the browser for an animation frame only
// while the engine has something to do: an idle page asks for none at all.
//
// The JavaScript half lives in backend.js; one backend exists per page.
class WebBackend {
 public:
  // Sizes the canvas to the window. Null when the page has no canvas.
  static std::unique_ptr<WebBackend> Open();
  ~WebBackend();
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  Renderer& renderer() { return renderer_; }
  TextRasterizer& text() { return text_; }
  int width() const { return renderer_.width(); }
  int height() const { return renderer_.height(); }

  // Starts the frame loop and returns at once: the browser calls back for every frame, and
  // `beforeFrame` runs before each step. The engine, the render system and the backend must
  // live as long as the page.
  void Run(Engine& engine, RenderSystem& render, std::function<void()> beforeFrame = {});

  // One frame at `nowMs` (the animation frame's time stamp). Returns when the engine wants the
  // next one: 0 at the next animation frame, a number of milliseconds from now, or -1 when
  // only an event can give it work (input, a resize, the page shown again). Called by the page.
  double Frame(double nowMs);
  // The canvas now has this many pixels (a resize, a rotation, a new pixel ratio).
  void Resized(int width, int height);
  // The page noticed input or became visible again.
  void Woken(bool pictureLost);

 private:
  WebBackend(int width, int height);
  void PresentDamage();

  SoftwareRenderer renderer_;
  WebTextRasterizer text_;
  Engine* engine_ = nullptr;
  RenderSystem* render_ = nullptr;
  std::function<void()> beforeFrame_;
  FramePacer pacer_;
  uint64_t drawnBefore_ = 0;
};

}  // namespace engine
