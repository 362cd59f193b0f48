#pragma once

#include <SDL_mixer.h>

#include <cassert>

namespace engine {

// The SDL_mixer functions the audio device and clips call, taken from the library when sound is
// first used (see SharedLibrary): a run that plays nothing never maps SDL_mixer and its codecs.
struct MixerApi {
  decltype(&::Mix_OpenAudio) OpenAudio;
  decltype(&::Mix_QuerySpec) QuerySpec;
  decltype(&::Mix_AllocateChannels) AllocateChannels;
  decltype(&::Mix_PlayChannel) PlayChannel;
  decltype(&::Mix_Volume) Volume;
  decltype(&::Mix_HaltChannel) HaltChannel;
  decltype(&::Mix_MasterVolume) MasterVolume;
  decltype(&::Mix_LoadWAV_RW) LoadWAV_RW;
  decltype(&::Mix_FreeChunk) FreeChunk;

  // The table, loaded on the first call (main thread); null when SDL_mixer cannot be loaded,
  // after logging why once. The audio device then stays closed, as without sound hardware.
  static const MixerApi* Get();
  // The table where the caller knows the device is open (so the library is loaded).
  static const MixerApi& Loaded() {
    const MixerApi* api = Get();
    assert(api != nullptr);
    return *api;
  }
};

}  // namespace engine
