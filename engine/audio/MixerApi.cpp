/*
 * Binds the SDL_mixer functions at run time and hands out one table for the whole process. The
 * first Get runs Load, and its outcome, a full table or null, is kept, so a failed load is not
 * tried again.
 */
#include "engine/audio/MixerApi.h"

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SharedLibrary.h"

namespace engine {
namespace {

std::optional<MixerApi> Load() {
  auto library = SharedLibrary::Open({"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"});
  if (!library) {
    Log::Warning("Audio: sound is not available: " + library.error());
    return std::nullopt;
  }
  MixerApi api{};
  std::string missing;
  const SharedLibrary& lib = *library;
  lib.Bind(api.OpenAudio, "Mix_OpenAudio", missing);
  lib.Bind(api.QuerySpec, "Mix_QuerySpec", missing);
  lib.Bind(api.AllocateChannels, "Mix_AllocateChannels", missing);
  lib.Bind(api.PlayChannel, "Mix_PlayChannel", missing);
  lib.Bind(api.Volume, "Mix_Volume", missing);
  lib.Bind(api.HaltChannel, "Mix_HaltChannel", missing);
  lib.Bind(api.MasterVolume, "Mix_MasterVolume", missing);
  lib.Bind(api.LoadWAV_RW, "Mix_LoadWAV_RW", missing);
  lib.Bind(api.FreeChunk, "Mix_FreeChunk", missing);
  // Anything noted as missing rejects the whole table, so a caller that has one need not test
  // single pointers before calling through them.
  if (!missing.empty()) {
    Log::Warning("Audio: sound is not available: the loaded SDL_mixer has no " + missing);
    return std::nullopt;
  }
  return api;
}

}  // namespace

const MixerApi* MixerApi::Get() {
  // Sound is opened and used on the main thread only.
  static const std::optional<MixerApi> api = Load();
  return api ? &*api : nullptr;
}

}  // namespace engine
