#include "engine/platform/desktop/SdlBackend.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/desktop/SdlPlatform.h"
#include "engine/platform/desktop/SdlX11Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/sdl/SdlApi.h"

namespace engine {
namespace {

void UpdateScreenSize(int width, int height) {
  Device::SetScreenSize(width, height);
  Camera::SetScreenSize(width, height);
}

}  // namespace

Result<std::unique_ptr<SdlBackend>> SdlBackend::Open(const Options& options) {
  // SDL is opened here, by the first backend, not by the loader at start-up (see SdlApi).
  if (const auto& sdl = SdlApi::Get(); !sdl) return Fail(sdl.error());
  std::unique_ptr<SdlBackend> backend(new SdlBackend());
  backend->headless_ = options.headless;
  // Finding and opening the font (fontconfig reads its whole configuration and caches) needs
  // nothing of SDL. Headless it runs beside SDL's short start and is waited for here, so a
  // missing font is refused at once. In a window it waits until the first frame is shown: beside
  // the display's start it slowed that down by about as much as it saved (both threads load
  // libraries and map memory, which they do one at a time), and the first label is drawn only
  // once the first screen is built, a fifth of a second later (see PumpEvents).
  if (options.headless) backend->font_->Start();
  // Each finger is its own pointer and the mouse is pointer 0; SDL's emulation in either
  // direction would deliver every touch twice.
  Sdl().SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  Sdl().SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  const char* choice = std::getenv("RB_RENDERER");
  const bool accelerated =
      !options.headless && (options.accelerated || (choice && std::string_view(choice) == "accelerated"));
  // Without this, SDL would show a window's surface through an OpenGL texture: on a machine
  // without a GPU that is Mesa's software GL, with its threads and memory, for every present.
  if (!accelerated) Sdl().SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (options.headless) {
    // No video subsystem at all: a software renderer draws into a plain surface. Events are
    // still started so that Ctrl+C arrives as a quit request.
    if (Sdl().SDL_Init(SDL_INIT_EVENTS) != 0)
      return Fail(std::string("cannot start SDL: ") + Sdl().SDL_GetError());
    backend->surface_ =
        Sdl().SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!backend->surface_)
      return Fail(std::string("cannot create the offscreen surface: ") + Sdl().SDL_GetError());
    backend->sdlRenderer_ = Sdl().SDL_CreateSoftwareRenderer(backend->surface_);
    if (!backend->sdlRenderer_)
      return Fail(std::string("cannot create the software renderer: ") + Sdl().SDL_GetError());
  } else {
    if (const std::filesystem::path cache = DataFolder::Cache(); !cache.empty())
      SdlX11Window::UseComposeCache(cache / "compose");
    if (Sdl().SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
      return Fail(std::string("no display available (") + Sdl().SDL_GetError() +
                  "); use --headless to run without a window");
    const char* driver = Sdl().SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)
      return Fail("no display available (video driver \"" + std::string(driver ? driver : "") +
                  "\"); use --headless to run without a window");
    backend->window_ =
        Sdl().SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, SDL_WINDOW_RESIZABLE);
    if (!backend->window_) return Fail(std::string("cannot open the window: ") + Sdl().SDL_GetError());
    SdlX11Window::KeepPictureOnResize(backend->window_);
    // SDL also grows a window opened smaller than this.
    Sdl().SDL_SetWindowMinimumSize(backend->window_, kMinimumWidth, kMinimumHeight);
    if (accelerated) {
      backend->sdlRenderer_ = Sdl().SDL_CreateRenderer(backend->window_, -1, SDL_RENDERER_ACCELERATED);
      if (!backend->sdlRenderer_)
        return Fail(std::string("cannot create a renderer: ") + Sdl().SDL_GetError());
      backend->renderer_ = std::make_unique<SdlRenderer>(backend->sdlRenderer_);
    } else {
      // SDL's software renderer bound to the window draws into the window's own surface, and
      // fetches the new one after a resize itself, keeping its textures.
      backend->sdlRenderer_ = Sdl().SDL_CreateRenderer(backend->window_, -1, SDL_RENDERER_SOFTWARE);
      if (!backend->sdlRenderer_)
        return Fail(std::string("cannot create the software renderer: ") + Sdl().SDL_GetError());
      backend->renderer_ = std::make_unique<SdlRenderer>(backend->sdlRenderer_, nullptr, backend->window_);
    }
  }
  if (!backend->renderer_)
    backend->renderer_ = std::make_unique<SdlRenderer>(backend->sdlRenderer_, backend->surface_);
  if (options.headless)
    if (Result<TextRasterizer*> font = backend->font_->Get(); !font) return Fail(font.error());
  UpdateScreenSize(backend->width(), backend->height());
  // Headless there is no video subsystem, so no system clipboard: it is kept in memory.
  Platform::Install(std::make_unique<SdlPlatform>(!options.headless));
  backend->installedPlatform_ = &Platform::Current();
  return backend;
}

SdlBackend::~SdlBackend() {
  // The platform calls into SDL, which is about to stop: the engine goes back to the null one.
  if (installedPlatform_ && Engine::CurrentOrNull() && &Platform::Current() == installedPlatform_)
    Platform::Install(nullptr);
  font_.reset();
  renderer_.reset();
  if (sdlRenderer_) Sdl().SDL_DestroyRenderer(sdlRenderer_);
  if (window_) Sdl().SDL_DestroyWindow(window_);
  if (surface_) Sdl().SDL_FreeSurface(surface_);
  Sdl().SDL_Quit();
}

SdlBackend::SdlBackend()
    : font_(std::make_unique<DeferredTextRasterizer>([]() -> Result<std::unique_ptr<TextRasterizer>> {
        auto font = SdlFontRasterizer::Create();
        if (!font) return font.failure();
        return std::unique_ptr<TextRasterizer>(std::move(*font));
      })) {}

SdlFontRasterizer* SdlBackend::font() {
  Result<TextRasterizer*> font = font_->Get();
  return font ? static_cast<SdlFontRasterizer*>(*font) : nullptr;
}

void SdlBackend::PumpEvents(Engine& engine, RenderSystem* render, double maxWaitSeconds) {
  // The font starts loading once the first frame is on the screen, and a font that cannot be
  // opened ends the run as soon as that is known, with the reason kept for the caller.
  if (!render || render->framesDrawn() > 0) font_->Start();
  if (!fontChecked_ && font_->finished()) {
    fontChecked_ = true;
    if (Result<TextRasterizer*> font = font_->Get(); !font) {
      failure_ = font.error();
      engine.RequestQuit();
    }
  }
  SDL_Event event;
  bool pending = Sdl().SDL_PollEvent(&event) != 0;
  if (!pending && maxWaitSeconds > 0 && headless_) {
    // Without a video device SDL could only wait by polling every millisecond. Headless, the
    // one event to expect is a quit request (Ctrl+C), so a short sleep is as good.
    constexpr double kSlice = 0.1;
    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(maxWaitSeconds, kSlice)));
    pending = Sdl().SDL_PollEvent(&event) != 0;
  } else if (!pending && maxWaitSeconds > 0) {
    // Whole milliseconds, rounded up so that a wait never ends before the routine it waits for.
    const int ms = int(std::ceil(std::min(maxWaitSeconds, 3600.0) * 1000.0));
    pending = Sdl().SDL_WaitEventTimeout(&event, ms) != 0;
  }
  for (; pending; pending = Sdl().SDL_PollEvent(&event) != 0) Handle(event, engine, render);
}

void SdlBackend::Handle(const SDL_Event& event, Engine& engine, RenderSystem* render) {
  if (event.type != SDL_WINDOWEVENT) {
    events_.Handle(event, engine, width(), height());
    return;
  }
  switch (event.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      if (window_) {
        // Without a window manager nothing holds the minimum size: a smaller size set from
        // outside is grown back, and that size change follows as its own event.
        int w = 0, h = 0;
        Sdl().SDL_GetWindowSize(window_, &w, &h);
        if (w < kMinimumWidth || h < kMinimumHeight)
          Sdl().SDL_SetWindowSize(window_, std::max(w, kMinimumWidth), std::max(h, kMinimumHeight));
      }
      UpdateScreenSize(width(), height());
      if (render) render->MarkDirty();
      // The new size's first frame is drawn as soon as this event is handled, as for input, not
      // at the next tick of the frame rate: until it is presented the window shows the old
      // picture, cut or with an empty margin.
      engine.RequestInputFrame();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      // A window that keeps its picture shows it again as it is; only a renderer that does not
      // keep one has to draw the frame anew.
      if (!renderer_->ShowKeptPicture() && render) render->MarkDirty();
      break;
    case SDL_WINDOWEVENT_CLOSE: engine.RequestQuit(); break;
    default: break;
  }
}

}  // namespace engine
