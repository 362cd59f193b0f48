/*
 * Tracks playback in two ways: a flag and a start time in engine time answer whether the clip is
 * playing, while a ticket names the mixer channel that sounds it. Play, a change of clip and
 * OnDisable all go through Stop, so a source holds at most one ticket.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"

namespace engine {

// A copy takes the settings only and starts silent; a shared ticket would let one source halt the
// other's sound.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentT<AudioSource>(other), clip_(other.clip_), loop_(other.loop_), volume_(other.volume_) {}

AudioSource::~AudioSource() { AudioDevice::Halt(ticket_); }

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  AudioDevice::SetVolume(ticket_, volume_);
}

void AudioSource::Play() {
  Stop();
  if (!clip_) return;
  playing_ = true;
  startTime_ = Engine::Current().time;
  // A new engine starts at full listener volume even though the mixer is process-wide.
  AudioDevice::SetMasterVolume(AudioListener::volume());
  ticket_ = AudioDevice::Play(clip_->chunk(), loop_, volume_);
}

void AudioSource::Stop() {
  playing_ = false;
  AudioDevice::Halt(ticket_);
  ticket_ = 0;
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip_) return false;
  if (loop_) return true;
  return Engine::Current().time - startTime_ < clip_->length();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
