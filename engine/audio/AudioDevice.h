#pragma once

#include <cstdint>

namespace engine {

// The process-wide mixer output. SDL's audio device is a property of the process, not of an
// engine, so it is opened once on first use and stays open; each engine keeps only its own
// listener volume. When no real device can be opened the mixer is opened on SDL's "dummy"
// driver, so clips still decode; when even that fails, sounds are silent but their playing
// time still follows their length in frame time (see AudioSource).
class AudioDevice {
 public:
  // Opens the mixer on first call; true when sound can be decoded and mixed.
  static bool Open();
  static bool isOpen();
  // The mixer's output format, valid when isOpen().
  static int frequency();
  static int channels();
  static int bytesPerFrame();  // bytes of one sample frame across all channels

  // Plays a decoded chunk (an opaque Mix_Chunk) on a free mixer channel; returns a ticket for
  // Halt and SetVolume, or 0 when nothing plays.
  static uint64_t Play(void* chunk, bool loop, float volume);
  static void Halt(uint64_t ticket);
  static void SetVolume(uint64_t ticket, float volume);
  static void SetMasterVolume(float volume);
};

}  // namespace engine
