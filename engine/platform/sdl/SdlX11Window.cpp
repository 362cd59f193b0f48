#include "engine/platform/sdl/SdlX11Window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "engine/core/SharedLibrary.h"

namespace engine {

void SdlX11Window::KeepPictureOnResize(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // SDL's X11 driver has libX11 loaded already: the one call is looked up there, so the app
  // links no X library of its own.
  static auto library = SharedLibrary::Open({"libX11.so.6", "libX11.so"});
  if (!library) return;
  using ChangeAttributes = int (*)(Display*, Window, unsigned long, XSetWindowAttributes*);
  auto change = reinterpret_cast<ChangeAttributes>(library->Symbol("XChangeWindowAttributes"));
  if (!change) return;
  XSetWindowAttributes attributes{};
  attributes.bit_gravity = NorthWestGravity;
  attributes.background_pixmap = None;
  change(info.info.x11.display, info.info.x11.window, CWBitGravity | CWBackPixmap, &attributes);
#else
  (void)window;
#endif
}

}  // namespace engine
