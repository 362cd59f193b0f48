/*
 * Starts SDL in one of two modes, a window or an offscreen surface, and puts the same renderer
 * wrapper and font on top of either. After that, PumpEvents drives everything: it optionally
 * waits, then drains SDL's queue through Handle, which turns each event into a pointer action for
 * the sink, a quit request, or a new screen size and a full redraw. Touches pass through a finger
 * table that lends each one a small pointer id from its press to its release.
 */
#include "engine/render/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/PointerInput.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

// Device and Camera each get the size, so both must be told together, at start and after each
// resize.
void UpdateScreenSize(int width, int height) {
  Device::SetScreenSize(width, height);
  Camera::SetScreenSize(width, height);
}

}  // namespace

// Any failure returns through `fail`, which drops the half-built backend; its destructor then
// releases whatever was already created. The message is built from SDL_GetError before that
// cleanup runs.
std::unique_ptr<SdlBackend> SdlBackend::Open(const Options& options, std::string* error) {
  auto fail = [error](std::string message) -> std::unique_ptr<SdlBackend> {
    if (error) *error = std::move(message);
    return nullptr;
  };
  std::unique_ptr<SdlBackend> backend(new SdlBackend());
  backend->headless_ = options.headless;
  // Each finger is its own pointer and the mouse is pointer 0; SDL's emulation in either
  // direction would deliver every touch twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (options.headless) {
    // No video subsystem at all: a software renderer draws into a plain surface. Events are
    // still started so that Ctrl+C arrives as a quit request.
    if (SDL_Init(SDL_INIT_EVENTS) != 0) return fail(std::string("cannot start SDL: ") + SDL_GetError());
    backend->surface_ =
        SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!backend->surface_)
      return fail(std::string("cannot create the offscreen surface: ") + SDL_GetError());
    backend->sdlRenderer_ = SDL_CreateSoftwareRenderer(backend->surface_);
    if (!backend->sdlRenderer_)
      return fail(std::string("cannot create the software renderer: ") + SDL_GetError());
  } else {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
      return fail(std::string("no display available (") + SDL_GetError() +
                  "); use --headless to run without a window");
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)
      return fail("no display available (video driver \"" + std::string(driver ? driver : "") +
                  "\"); use --headless to run without a window");
    backend->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, SDL_WINDOW_RESIZABLE);
    if (!backend->window_) return fail(std::string("cannot open the window: ") + SDL_GetError());
    // Index -1 takes the first driver that fits, and flags 0 request no particular feature such as
    // vsync.
    backend->sdlRenderer_ = SDL_CreateRenderer(backend->window_, -1, 0);
    if (!backend->sdlRenderer_) return fail(std::string("cannot create a renderer: ") + SDL_GetError());
  }
  // In window mode surface_ is still null here. width() and height() go through this wrapper, so
  // the screen size can only be published once it exists.
  backend->renderer_ = std::make_unique<SdlRenderer>(backend->sdlRenderer_, backend->surface_);
  std::string fontError;
  backend->font_ = SdlFontRasterizer::Create(&fontError);
  if (!backend->font_) return fail(fontError);
  UpdateScreenSize(backend->width(), backend->height());
  return backend;
}

// Takes things down in dependency order: the wrapper before the SDL renderer it was given, and
// that renderer before the window or surface it draws on. The null checks matter when Open gave up
// partway.
SdlBackend::~SdlBackend() {
  font_.reset();
  renderer_.reset();
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (surface_) SDL_FreeSurface(surface_);
  SDL_Quit();
}

void SdlBackend::PumpEvents(Engine& engine, RenderSystem* render, double maxWaitSeconds) {
  if (maxWaitSeconds > 0) WaitForEvent(maxWaitSeconds);
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event, engine, render);
}

void SdlBackend::WaitForEvent(double maxWaitSeconds) {
  if (headless_) {
    // Without a video device SDL could only wait by polling every millisecond. Headless, the
    // one event to expect is a quit request (Ctrl+C), so a short sleep is as good.
    constexpr double kSlice = 0.1;
    // The minimum also turns an infinite wait into 0.1 s, so a headless call can return well
    // before maxWaitSeconds has passed.
    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(maxWaitSeconds, kSlice)));
    return;
  }
  // Rounded up to whole milliseconds, so that the wait never ends just before what it waits for.
  const int timeout =
      std::isinf(maxWaitSeconds) || maxWaitSeconds > 1e6 ? -1 : int(std::ceil(maxWaitSeconds * 1000.0));
  // For example, 0.0164 s becomes 17 ms; -1 waits without limit, and the 1e6 s cutoff keeps the
  // product within int. Passing null leaves the event in the queue for the poll loop in
  // PumpEvents.
  SDL_WaitEventTimeout(nullptr, timeout);
}

int SdlBackend::TouchPointer(int64_t finger, bool allocate) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  if (!allocate) return -1;
  // The lowest id not held by another finger, so ids stay small and are reused.
  int id = 1;
  // With ids 1 and 3 in use, 1 is found taken, the step moves on to 2, and the break leaves before
  // another increment.
  for (bool taken = true; taken; ++id) {
    taken = false;
    for (auto& [f, used] : fingers_)
      if (used == id) taken = true;
    if (!taken) break;
  }
  fingers_[finger] = id;
  return id;
}

void SdlBackend::ToPointerInput(PointerAction action, int pointerId, Vec2 pixel) {
  const auto kind = action == PointerAction::Down ? PointerEvent::Down
                    : action == PointerAction::Up ? PointerEvent::Up
                                                  : PointerEvent::Move;
  PointerInput::Enqueue(PointerEvent{pointerId, kind, pixel});
}

void SdlBackend::Handle(const SDL_Event& event, Engine& engine, RenderSystem* render) {
  // An empty sink simply drops the action.
  auto emit = [this](PointerAction action, int id, Vec2 pixel) {
    if (pointerSink_) pointerSink_(action, id, pixel);
  };
  switch (event.type) {
    case SDL_QUIT: engine.RequestQuit(); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        // The new size is published before the redraw is requested, so the next frame is laid out
        // for it.
        UpdateScreenSize(width(), height());
        if (render) render->MarkDirty();
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        if (render) render->MarkDirty();
      } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        engine.RequestQuit();
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Mouse events that SDL made from a touch are skipped, since the finger events report the
      // same touch; other buttons never reach the sink.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      mouse_ = Vec2{float(event.button.x), float(event.button.y)};
      emit(event.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Down : PointerAction::Up, 0, mouse_);
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      mouse_ = Vec2{float(event.motion.x), float(event.motion.y)};
      // Moves are sent whether or not a button is held.
      emit(PointerAction::Move, 0, mouse_);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are normalised to the window.
      Vec2 pixel{event.tfinger.x * float(width()), event.tfinger.y * float(height())};
      // Only a press may allocate an id. A move or release of a finger that was never seen going
      // down gets -1 and is ignored.
      int id = TouchPointer(int64_t(event.tfinger.fingerId), event.type == SDL_FINGERDOWN);
      if (id < 0) break;
      if (event.type == SDL_FINGERDOWN)
        emit(PointerAction::Down, id, pixel);
      else if (event.type == SDL_FINGERMOTION)
        emit(PointerAction::Move, id, pixel);
      else {
        emit(PointerAction::Up, id, pixel);
        // Erased only after the Up has been sent with its id; from here the next finger may reuse
        // that id.
        fingers_.erase(int64_t(event.tfinger.fingerId));
      }
      break;
    }
    default: break;
  }
}

// The surface borrows the image's pixels rather than copying them, hence the const_cast, and
// freeing it leaves them alone. Rows are taken as tightly packed RGBA: 1280 pixels make a pitch of
// 5120 bytes.
bool SdlBackend::SavePng(const PixelImage& image, const std::string& path, std::string* error) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.data()), image.width(), image.height(),
                                         32, image.width() * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    if (error) *error = std::string("cannot wrap the frame: ") + SDL_GetError();
    return false;
  }
  bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok && error) *error = "cannot write " + path + ": " + IMG_GetError();
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace engine
