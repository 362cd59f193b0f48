#include "engine/sdl/SdlApi.h"

namespace engine {
namespace {

Result<const SdlApi*> Load() {
  static SdlApi api{};
  auto loaded = SharedLibrary::LoadTable<SdlApi>({"libSDL2-2.0.so.0", "libSDL2.so"}, "SDL");
  if (!loaded) return Fail("SDL is not available: " + loaded.error());
  api = *loaded;
  return &api;
}

}  // namespace

const Result<const SdlApi*>& SdlApi::Get() {
  static const Result<const SdlApi*> api = Load();
  return api;
}

}  // namespace engine
