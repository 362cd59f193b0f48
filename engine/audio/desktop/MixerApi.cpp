#include "engine/audio/desktop/MixerApi.h"

#include <optional>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::optional<MixerApi> Load() {
  auto api = SharedLibrary::LoadTable<MixerApi>({"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"}, "SDL_mixer");
  if (!api) {
    Log::Warning("Audio: sound is not available: " + api.error());
    return std::nullopt;
  }
  return *api;
}

}  // namespace

const MixerApi* MixerApi::Get() {
  // Sound is opened and used on the main thread only.
  static const std::optional<MixerApi> api = Load();
  return api ? &*api : nullptr;
}

}  // namespace engine
