#include "engine/platform/desktop/SdlX11Window.h"

#include <SDL_syswm.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <system_error>

#include "engine/core/SharedLibrary.h"

namespace engine {
namespace {

// SDL's window-system call lives in SDL_syswm.h, which brings X11's headers (and their macros)
// along; it has a table of its own here rather than a place in SdlApi, which every SDL user
// includes. The library is the one SdlApi opened, found again by its name.
#define RB_SDL_SYSWM_FUNCTIONS(X) X(, SDL_GetWindowWMInfo)
struct SysWmApi {
  RB_SHARED_LIBRARY_TABLE(RB_SDL_SYSWM_FUNCTIONS)
};

}  // namespace

void SdlX11Window::KeepPictureOnResize(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  static const auto syswm = SharedLibrary::LoadTable<SysWmApi>({"libSDL2-2.0.so.0", "libSDL2.so"}, "SDL");
  if (!syswm || !syswm->SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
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

std::filesystem::path SdlX11Window::UseComposeCache(const std::filesystem::path& folder) {
  if (const char* chosen = std::getenv("XCOMPOSECACHE"); chosen && *chosen) return chosen;
  if (folder.empty()) return {};
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // libX11 takes only a folder of the user's own that nobody else may write to.
  if (error || ::chmod(folder.c_str(), 0700) != 0) return {};
  if (::setenv("XCOMPOSECACHE", folder.c_str(), 0) != 0) return {};
  return folder;
}

}  // namespace engine
