#include "engine/sdl/SdlApi.h"

#include <string>

#include "engine/core/SharedLibrary.h"

namespace engine {
namespace {

Result<const SdlApi*> Load() {
  static SdlApi api{};
  auto sdl = SharedLibrary::Open({"libSDL2-2.0.so.0", "libSDL2.so"});
  if (!sdl) return Fail("SDL is not available: " + sdl.error());
  std::string missing;
  bool ok = true;
#define RB_SDL_BIND(name) ok = sdl->Bind(api.name, #name, missing) && ok;
  RB_SDL_FUNCTIONS(RB_SDL_BIND)
#undef RB_SDL_BIND
  if (!ok) return Fail("SDL is not available: the loaded SDL has no " + missing);
  return &api;
}

}  // namespace

const Result<const SdlApi*>& SdlApi::Get() {
  static const Result<const SdlApi*> api = Load();
  return api;
}

}  // namespace engine
