#include "engine/audio/AudioClip.h"

#include <SDL_mixer.h>

#include <cstdint>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/SoundHeader.h"
#include "engine/audio/desktop/MixerApi.h"
#include "engine/core/Log.h"
#include "engine/sdl/SdlApi.h"

namespace engine {
namespace {

// Without a mixer a WAV file's length still comes from SDL's own reader, which knows the
// encodings whose frames the header alone does not size exactly.
std::optional<double> WavLength(std::span<const unsigned char> b) {
  SDL_RWops* rw = Sdl().SDL_RWFromConstMem(b.data(), static_cast<int>(b.size()));
  if (!rw) return std::nullopt;
  SDL_AudioSpec format;
  Uint8* data = nullptr;
  Uint32 len = 0;
  const bool loaded = Sdl().SDL_LoadWAV_RW(rw, 0, &format, &data, &len) != nullptr;
  Sdl().SDL_RWclose(rw);
  if (!loaded) return std::nullopt;
  Sdl().SDL_FreeWAV(data);
  int frame = static_cast<int>(SDL_AUDIO_BITSIZE(format.format) / 8) * format.channels;
  if (frame <= 0 || format.freq <= 0) return std::nullopt;
  return static_cast<double>(len / static_cast<Uint32>(frame)) / format.freq;
}

}  // namespace

AudioClip::AudioClip(std::string name, double length, void* chunk)
    : Asset(std::move(name), AssetType::AudioClip), length_(length), chunk_(chunk) {}

AudioClip::~AudioClip() {
  // Freeing a chunk halts the channels that still play it.
  if (chunk_) MixerApi::Loaded().FreeChunk(static_cast<Mix_Chunk*>(chunk_));
}

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::string name, std::span<const unsigned char> bytes) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
    Log::Warning("AudioClip: 「" + name + "」 is empty or too large");
    return nullptr;
  }
  if (auto declared = DeclaredSoundLength(bytes); !declared) {
    Log::Warning("AudioClip: 「" + name + "」 is refused: " + declared.error());
    return nullptr;
  }
  if (AudioDevice::Open()) {
    SDL_RWops* rw = Sdl().SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The stream is closed here, not by the mixer: SDL_mixer leaves it open on some early
    // refusals even when asked to close it.
    Mix_Chunk* chunk = rw ? MixerApi::Loaded().LoadWAV_RW(rw, 0) : nullptr;
    if (rw) Sdl().SDL_RWclose(rw);
    if (!chunk) {
      Log::Warning("AudioClip: 「" + name + "」 could not be decoded: " + Sdl().SDL_GetError());
      return nullptr;
    }
    // The chunk holds the samples converted to the mixer's format, within the budget that
    // DeclaredSoundLength checked from the file; a chunk past it is refused all the same.
    if (chunk->alen > kMaxDecodedSoundBytes) {
      const Uint32 held = chunk->alen;
      MixerApi::Loaded().FreeChunk(chunk);
      Log::Warning("AudioClip: 「" + name + "」 is refused: decoded it takes " + std::to_string(held) +
                   " bytes; a clip may take at most " + std::to_string(kMaxDecodedSoundBytes));
      return nullptr;
    }
    double frames = static_cast<double>(chunk->alen / static_cast<Uint32>(AudioDevice::bytesPerFrame()));
    double length = frames / AudioDevice::frequency();
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), length, chunk));
  }
  std::optional<double> length = OggVorbisLength(bytes);
  if (!length) length = WavLength(bytes);
  if (!length) {
    Log::Warning("AudioClip: 「" + name + "」 is not a WAV or Ogg Vorbis sound");
    return nullptr;
  }
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), *length, nullptr));
}

}  // namespace engine
