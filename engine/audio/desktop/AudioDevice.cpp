/*
 * Opens the SDL_mixer output once per process and plays chunks on its channels. The calls share
 * one state, which holds the outcome of that single attempt, the output format and the ticket that
 * owns each channel. Play does not open the mixer itself and returns 0 until Open has succeeded.
 * The ticket it returns carries the channel number, which Halt and SetVolume check against the
 * owner table before they touch the channel.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/desktop/MixerApi.h"
#include "engine/core/Log.h"
#include "engine/sdl/SdlApi.h"

namespace engine {
namespace {

struct DeviceState {
  bool tried = false;
  bool open = false;
  int frequency = 0;
  int channels = 0;
  int bytesPerFrame = 0;
  // The ticket that owns each mixer channel. A channel that finished on its own may be taken
  // by another sound; halting by ticket keeps a stale source from cutting the newcomer.
  std::vector<uint64_t> owners;
  uint64_t nextTicket = 1;
};

DeviceState& State() {
  static DeviceState state;
  return state;
}

bool TryOpen() {
  if (Sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (MixerApi::Loaded().OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    // SDL picks its audio driver when the subsystem starts, so it is shut down again here;
    // otherwise the second attempt in Open would not take up the "dummy" hint.
    Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

int ToMixVolume(float volume) {
  // NaN would pass through clamp and lround has no defined result for it. Finite volumes scale to
  // the mixer's range, so 0.5 becomes 64 of 128.
  if (!std::isfinite(volume)) return 0;
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

bool AudioDevice::Open() {
  DeviceState& s = State();
  if (s.tried) return s.open;
  // Set before the attempt, so a failure is remembered too and later calls return false without
  // trying or logging again.
  s.tried = true;
  if (!MixerApi::Get()) return false;  // logged by MixerApi; no sound, as without a device
  if (const auto& sdl = SdlApi::Get(); !sdl) {
    Log::Warning("Audio: " + sdl.error());
    return false;
  }
  bool ok = TryOpen();
  if (!ok) {
    // No sound hardware: the dummy driver still gives a mixer that decodes and "plays".
    std::string reason = Sdl().SDL_GetError();
    Sdl().SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ok = TryOpen();
    if (ok) Log::Info("Audio: no sound device (" + reason + "); using the silent driver");
  }
  if (!ok) {
    Log::Warning(std::string("Audio: the mixer could not be opened: ") + Sdl().SDL_GetError());
    return false;
  }
  Uint16 format = 0;
  // The device may settle on another rate or channel count than TryOpen asked for, so the real
  // ones are read back. 16-bit stereo gives 4 bytes a frame.
  MixerApi::Loaded().QuerySpec(&s.frequency, &format, &s.channels);
  s.bytesPerFrame = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * s.channels;
  s.owners.assign(static_cast<size_t>(MixerApi::Loaded().AllocateChannels(32)), 0);
  s.open = true;
  return true;
}

bool AudioDevice::isOpen() { return State().open; }
int AudioDevice::frequency() { return State().frequency; }
int AudioDevice::channels() { return State().channels; }
int AudioDevice::bytesPerFrame() { return State().bytesPerFrame; }

uint64_t AudioDevice::Play(void* chunk, bool loop, float volume) {
  DeviceState& s = State();
  if (!s.open || !chunk) return 0;
  int channel = MixerApi::Loaded().PlayChannel(-1, static_cast<Mix_Chunk*>(chunk), loop ? -1 : 0);
  if (channel < 0) {
    // Every channel is busy: grow the pool rather than drop the sound.
    int count = MixerApi::Loaded().AllocateChannels(-1);
    // The owner table grows with the pool, from 32 to 64 the first time, because a channel number
    // indexes it.
    s.owners.resize(static_cast<size_t>(MixerApi::Loaded().AllocateChannels(count * 2)), 0);
    channel = MixerApi::Loaded().PlayChannel(-1, static_cast<Mix_Chunk*>(chunk), loop ? -1 : 0);
    if (channel < 0) return 0;
  }
  MixerApi::Loaded().Volume(channel, ToMixVolume(volume));
  // The low 16 bits hold the channel, the rest a running number: the first sound, on channel 3,
  // gets 65539. Counting from 1 keeps 0 free for "nothing plays".
  uint64_t ticket = (s.nextTicket++ << 16) | static_cast<uint64_t>(channel);
  s.owners[static_cast<size_t>(channel)] = ticket;
  return ticket;
}

void AudioDevice::Halt(uint64_t ticket) {
  DeviceState& s = State();
  if (!s.open || ticket == 0) return;
  auto channel = static_cast<size_t>(ticket & 0xFFFF);
  if (channel < s.owners.size() && s.owners[channel] == ticket) {
    MixerApi::Loaded().HaltChannel(static_cast<int>(channel));
    s.owners[channel] = 0;
  }
}

void AudioDevice::SetVolume(uint64_t ticket, float volume) {
  DeviceState& s = State();
  if (!s.open || ticket == 0) return;
  auto channel = static_cast<size_t>(ticket & 0xFFFF);
  if (channel < s.owners.size() && s.owners[channel] == ticket)
    MixerApi::Loaded().Volume(static_cast<int>(channel), ToMixVolume(volume));
}

void AudioDevice::SetMasterVolume(float volume) {
  if (State().open) MixerApi::Loaded().MasterVolume(ToMixVolume(volume));
}

}  // namespace engine
