#pragma once

#include <SDL_mixer.h>

#include <cassert>
#include <string>

#include "engine/core/SharedLibrary.h"

namespace engine {

// The SDL_mixer functions the audio device and clips call, taken from the library when sound is
// first used (see SharedLibrary): a run that plays nothing never maps SDL_mixer and its codecs.
#define RB_MIXER_FUNCTIONS(X) \
  X(Mix_, OpenAudio)          \
  X(Mix_, QuerySpec)          \
  X(Mix_, AllocateChannels)   \
  X(Mix_, PlayChannel)        \
  X(Mix_, Volume)             \
  X(Mix_, HaltChannel)        \
  X(Mix_, MasterVolume)       \
  X(Mix_, LoadWAV_RW)         \
  X(Mix_, FreeChunk)

struct MixerApi {
  RB_SHARED_LIBRARY_TABLE(RB_MIXER_FUNCTIONS)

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
