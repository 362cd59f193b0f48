#include "engine/platform/web/WebBackend.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <type_traits>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/input/PointerInput.h"
#include "engine/platform/web/WebPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/script/ScriptTarget.h"

namespace engine {
namespace {

WebBackend* current = nullptr;

// clang-format off
EM_JS(int, rb_canvas_attach, (int* width, int* height), {
  if (!Module.rb.backend) return 0;
  const size = Module.rb.backend.attach();
  HEAP32[width >> 2] = size[0];
  HEAP32[height >> 2] = size[1];
  return 1;
});
EM_JS(void, rb_canvas_present, (const uint8_t* pixels, int width, int height, const int* boxes, int count),
      { Module.rb.backend.present(pixels, width, height, boxes, count); });
EM_JS(void, rb_frames_start, (), { Module.rb.backend.start(); });
// Whether the primary pointer is a finger, and the device pixel ratio.
EM_JS(int, rb_touch_screen, (float* ratio), {
  HEAPF32[ratio >> 2] = window.devicePixelRatio || 1;
  return window.matchMedia && window.matchMedia('(pointer: coarse)').matches ? 1 : 0;
});
// clang-format on

void UpdateScreenSize(int width, int height) {
  float ratio = 1;
  const bool touch = rb_touch_screen(&ratio) != 0;
  Device::SetTouchScreen(touch, ratio);
  Device::SetScreenSize(width, height);
  Camera::SetScreenSize(width, height);
}

}  // namespace

std::unique_ptr<WebBackend> WebBackend::Open() {
  assert(!current && "one backend per page");
  int width = 0, height = 0;
  if (!rb_canvas_attach(&width, &height)) return nullptr;
  std::unique_ptr<WebBackend> backend(new WebBackend(std::max(width, 1), std::max(height, 1)));
  current = backend.get();
  Platform::Install(std::make_unique<WebPlatform>());
  UpdateScreenSize(backend->width(), backend->height());
  return backend;
}

WebBackend::WebBackend(int width, int height) : renderer_(width, height) {}

WebBackend::~WebBackend() {
  if (current == this) current = nullptr;
  Platform::Install(nullptr);
}

void WebBackend::Run(Engine& engine, RenderSystem& render, std::function<void()> beforeFrame) {
  engine_ = &engine;
  render_ = &render;
  beforeFrame_ = std::move(beforeFrame);
  rb_frames_start();
}

double WebBackend::Frame(double nowMs) {
  if (!engine_ || engine_->quitRequested()) return -1;
  if (beforeFrame_) beforeFrame_();
  // The same rule as the desktop's loop: the time since the last frame, of which a sleep until
  // a timed wait was due is made up in full, and a longer stall (a hidden page) only up to the
  // cap.
  const double dt = pacer_.BeginFrame(nowMs / 1000.0);
  engine_->Step(dt);
  const bool drew = render_->framesDrawn() != drawnBefore_;
  drawnBefore_ = render_->framesDrawn();
  if (drew) PresentDamage();
  const double wait = engine_->SecondsUntilNextFrame();
  pacer_.EndFrame(wait);
  return std::isinf(wait) ? -1 : wait * 1000.0;
}

void WebBackend::PresentDamage() {
  // The page reads the rectangles in place, as four ints each: x0, y0, x1, y1.
  static_assert(sizeof(PixelBox) == 4 * sizeof(int) && std::is_standard_layout_v<PixelBox>);
  const auto& boxes = renderer_.presentedBoxes();
  rb_canvas_present(renderer_.pixels(), renderer_.width(), renderer_.height(),
                    reinterpret_cast<const int*>(boxes.data()), int(boxes.size()));
}

void WebBackend::Resized(int width, int height) {
  width = std::max(width, 1), height = std::max(height, 1);
  if (width == renderer_.width() && height == renderer_.height()) return;
  renderer_.Resize(width, height);
  UpdateScreenSize(width, height);
  if (render_) render_->MarkDirty();
}

void WebBackend::Woken(bool pictureLost) {
  if (pictureLost && render_) render_->MarkDirty();
  if (engine_) engine_->RequestFrame();
}

}  // namespace engine

// The page's entry points into the backend (see backend.js).
extern "C" {

EMSCRIPTEN_KEEPALIVE double rb_web_frame(double nowMs) {
  return engine::current ? engine::current->Frame(nowMs) : -1;
}

EMSCRIPTEN_KEEPALIVE void rb_web_resize(int width, int height) {
  if (engine::current) engine::current->Resized(width, height);
}

EMSCRIPTEN_KEEPALIVE void rb_web_wake(int pictureLost) {
  if (engine::current) engine::current->Woken(pictureLost != 0);
}

// Where a script target ("AKs/ClickTarget", or "x,y" in design units) is on the canvas, in canvas
// pixels, so that the page's tests aim at controls as the desktop's scripts do. 0 when the
// target does not resolve.
EMSCRIPTEN_KEEPALIVE int rb_web_target(const char* target, float* xy) {
  auto resolved = engine::ScriptTarget::Resolve(target);
  auto* point = std::get_if<engine::ScriptTarget::Resolved>(&resolved);
  if (!point) return 0;
  xy[0] = point->screen.x;
  xy[1] = point->screen.y;
  return 1;
}

// action: 0 down, 1 move, 2 up, 3 cancel; positions in canvas pixels.
EMSCRIPTEN_KEEPALIVE void rb_web_pointer(int action, int pointerId, float x, float y) {
  static constexpr engine::PointerEvent::Kind kKinds[] = {
      engine::PointerEvent::Down, engine::PointerEvent::Move, engine::PointerEvent::Up,
      engine::PointerEvent::Cancel};
  if (action < 0 || action > 3) return;
  engine::PointerInput::Enqueue(engine::PointerEvent{pointerId, kKinds[action], engine::Vec2{x, y}});
}
}
