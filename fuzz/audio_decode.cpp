// Feeds arbitrary bytes to the sound decoder (WAV and Ogg Vorbis), through the mixer on SDL's
// dummy driver, as the app decodes its clips. A clip it gives has a finite, non-negative
// length that fits the decoded budget; scripts/fuzz.sh runs this target with a tight memory
// limit, so a file that decodes to more than the budget allows is a failure too.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundHeader.h"
#include "fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzEngine();
  auto clip = engine::AudioClip::FromBytes("fuzzed", std::span(data, size));
  if (clip) {
    Check(std::isfinite(clip->length()) && clip->length() >= 0, "a clip has no sensible length");
    // The length of the samples the mixer holds, at the reference format the budget counts.
    Check(clip->length() * engine::kReferenceRate * engine::kReferenceFrameBytes <=
              static_cast<double>(engine::kMaxDecodedSoundBytes) + 64 * engine::kReferenceFrameBytes,
          "a clip holds more than the decoded budget");
  }
  return 0;
}
