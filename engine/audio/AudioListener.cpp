/*
 * Keeps one output volume per running engine and passes each change on to the process-wide mixer;
 * the value is remembered even while no mixer is open.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {
struct ListenerState {
  float volume = 1;
};
}  // namespace

void AudioListener::SetVolume(float volume) {
  float mended = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  Engine::Current().Statics<ListenerState>().volume = mended;
  AudioDevice::SetMasterVolume(mended);
}

float AudioListener::volume() { return Engine::Current().Statics<ListenerState>().volume; }

}  // namespace engine
