// Sound in a browser, on Web Audio: a clip's file is decoded by the browser (decodeAudioData,
// off the main thread) and each play is a buffer source through its own gain node into one
// master gain. A clip's length is read from its file's headers at once (SoundHeader, which also
// refuses what the desktop refuses), so the engine's timing never waits for the browser's decoder;
// a play asked for before decoding finished starts when it does. Browsers keep sound off until
// the user first touches the page; the backend resumes the audio context then.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/SoundHeader.h"
#include "engine/core/Log.h"

namespace {

// clang-format off
EM_JS(int, rb_audio_open, (int* frequency), {
  const rb = Module.rb;
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  if (!rb.audio) {
    const context = new Context();
    const master = context.createGain();
    master.connect(context.destination);
    rb.audio = {context : context, master : master, clips : new Map(), plays : new Map(), nextClip : 1};
  }
  HEAP32[frequency >> 2] = rb.audio.context.sampleRate;
  return 1;
});
EM_JS(int, rb_audio_clip, (const uint8_t* bytes, int length), {
  const audio = Module.rb.audio;
  const id = audio.nextClip++;
  const copy = HEAPU8.slice(bytes, bytes + length).buffer;
  const clip = {buffer : null, waiting : []};
  audio.clips.set(id, clip);
  audio.context.decodeAudioData(copy).then(
      buffer =>
               {
                 clip.buffer = buffer;
                 clip.waiting.forEach(start => start());
                 clip.waiting = [];
               },
      e => console.warn("AudioClip: the browser could not decode a sound: " + e));
  return id;
});
EM_JS(void, rb_audio_clip_free, (int id), {
  const audio = Module.rb.audio;
  if (!audio) return;
  for (const entry of Array.from(audio.plays.entries()))
    if (entry[1].clip == id) {
      entry[1].stop();
      audio.plays.delete(entry[0]);
    }
  audio.clips.delete(id);
});
EM_JS(void, rb_audio_play, (int clipId, double ticket, int loop, float volume), {
  const audio = Module.rb.audio;
  const clip = audio.clips.get(clipId);
  if (!clip) return;
  const gain = audio.context.createGain();
  gain.gain.value = volume;
  gain.connect(audio.master);
  const play = {clip : clipId, gain : gain, source : null, stopped : false};
  play.stop = () => {
    play.stopped = true;
    if (play.source) play.source.stop();
    gain.disconnect();
  };
  const start = () => {
    if (play.stopped) return;
    const source = audio.context.createBufferSource();
    source.buffer = clip.buffer;
    source.loop = !!loop;
    source.connect(gain);
    source.onended = () => audio.plays.delete(ticket);
    source.start();
    play.source = source;
  };
  audio.plays.set(ticket, play);
  if (clip.buffer)
    start();
  else
    clip.waiting.push(start);
});
EM_JS(void, rb_audio_halt, (double ticket), {
  const audio = Module.rb.audio;
  const play = audio && audio.plays.get(ticket);
  if (!play) return;
  play.stop();
  audio.plays.delete(ticket);
});
EM_JS(void, rb_audio_volume, (double ticket, float volume), {
  const audio = Module.rb.audio;
  const play = audio && (ticket == 0 ? {gain : audio.master} : audio.plays.get(ticket));
  if (play) play.gain.gain.value = volume;
});
// clang-format on

struct DeviceState {
  bool tried = false;
  bool open = false;
  int frequency = 0;
  uint64_t nextTicket = 1;
};

DeviceState& State() {
  static DeviceState state;
  return state;
}

float Clamped(float volume) { return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f; }

}  // namespace

namespace engine {

bool AudioDevice::Open() {
  DeviceState& s = State();
  if (s.tried) return s.open;
  s.tried = true;
  s.open = rb_audio_open(&s.frequency) != 0;
  if (!s.open) Log::Warning("Audio: this browser has no Web Audio; sounds are silent");
  return s.open;
}

bool AudioDevice::isOpen() { return State().open; }
int AudioDevice::frequency() { return State().frequency; }
int AudioDevice::channels() { return 2; }
int AudioDevice::bytesPerFrame() { return 4; }

uint64_t AudioDevice::Play(void* chunk, bool loop, float volume) {
  DeviceState& s = State();
  if (!s.open || !chunk) return 0;
  const uint64_t ticket = s.nextTicket++;
  rb_audio_play(int(reinterpret_cast<uintptr_t>(chunk)), double(ticket), loop ? 1 : 0, Clamped(volume));
  return ticket;
}

void AudioDevice::Halt(uint64_t ticket) {
  if (State().open && ticket) rb_audio_halt(double(ticket));
}

void AudioDevice::SetVolume(uint64_t ticket, float volume) {
  if (State().open && ticket) rb_audio_volume(double(ticket), Clamped(volume));
}

void AudioDevice::SetMasterVolume(float volume) {
  if (State().open) rb_audio_volume(0, Clamped(volume));
}

AudioClip::AudioClip(std::string name, double length, void* chunk)
    : Asset(std::move(name), AssetType::AudioClip), length_(length), chunk_(chunk) {}

AudioClip::~AudioClip() {
  if (chunk_) rb_audio_clip_free(int(reinterpret_cast<uintptr_t>(chunk_)));
}

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::string name, std::span<const unsigned char> bytes) {
  if (bytes.empty() || bytes.size() > size_t(INT32_MAX)) {
    Log::Warning("AudioClip: 「" + name + "」 is empty or too large");
    return nullptr;
  }
  // The same rules as on the desktop, before the browser's decoder sees the bytes.
  Result<double> length = DeclaredSoundLength(bytes);
  if (!length) {
    Log::Warning("AudioClip: 「" + name + "」 is refused: " + length.error());
    return nullptr;
  }
  void* chunk = nullptr;
  if (AudioDevice::Open())
    chunk = reinterpret_cast<void*>(uintptr_t(rb_audio_clip(bytes.data(), int(bytes.size()))));
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), *length, chunk));
}

}  // namespace engine
