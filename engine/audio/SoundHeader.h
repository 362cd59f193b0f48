#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/core/Result.h"

namespace engine {

// What a sound file's own headers say, read without any decoder: the desktop (SDL_mixer) and
// the browser (Web Audio) hand the same bytes to very different decoders, and both first check
// them here, so a clip is taken or refused by the same rules everywhere.

// An Ogg Vorbis file's length in seconds: the granule position of the last page is the number
// of sample frames, and the identification header gives the rate. Nothing when the bytes are
// not an Ogg Vorbis stream with both.
std::optional<double> OggVorbisLength(std::span<const unsigned char> bytes);

// What a decoded clip may hold at most, in the reference format below. Decoded sound is held
// whole, so it is bounded like a decoded image: 32 MiB is some 87 seconds of stereo at 48 kHz.
inline constexpr uint64_t kMaxDecodedSoundBytes = uint64_t{32} << 20;
// The format the bound is counted in: the most either platform holds a second of sound in
// (the browser keeps 32-bit float samples at its context's rate, usually 48 kHz; the desktop
// mixer converts to 16-bit stereo at 44.1 kHz), so a clip is taken or refused alike on both.
inline constexpr uint32_t kReferenceRate = 48000;
inline constexpr uint32_t kReferenceFrameBytes = 8;
// Sample rates below this and more than two channels are refused: no sound of the app needs
// them, and a rate of a few hertz makes a tiny file decode, resampled, into a huge clip.
inline constexpr uint32_t kMinSampleRate = 8000;
inline constexpr uint32_t kMaxChannels = 2;

// At most how many bytes the clip takes once decoded, in the reference format, from what the
// file itself holds (not from the length it claims): for WAV, the sample frames its data
// chunk can hold; for Ogg Vorbis, the packets of its one stream, each of which decodes to at
// most half of the stream's long block. Or why it is refused: another format, damaged chunks
// or pages, more than one Ogg stream, a rate below kMinSampleRate, more than kMaxChannels, or
// more than kMaxDecodedSoundBytes.
Result<uint64_t> DecodedSoundBytes(std::span<const unsigned char> bytes);

// The length the headers declare for a WAV or Ogg Vorbis file, or why it is refused: any
// refusal of DecodedSoundBytes, or a clip longer than any the app plays (a decoder would
// allocate what such a header asks for, hundreds of megabytes from a few hundred bytes of
// download).
Result<double> DeclaredSoundLength(std::span<const unsigned char> bytes);

}  // namespace engine
