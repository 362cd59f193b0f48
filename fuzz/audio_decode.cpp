// Feeds arbitrary bytes to the sound decoder (WAV and Ogg Vorbis), through the mixer on SDL's
// dummy driver, as the app decodes its clips. A clip it gives has a finite, non-negative
// length.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/audio/AudioClip.h"
#include "fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzEngine();
  auto clip = engine::AudioClip::FromBytes("fuzzed", std::span(data, size));
  if (clip) Check(std::isfinite(clip->length()) && clip->length() >= 0, "a clip has no sensible length");
  return 0;
}
