#pragma once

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

// The length the headers declare for a WAV or Ogg Vorbis file, or why it is refused: another
// format, WAV chunks that run past the end of the file or lack a format or data chunk, or a
// clip longer than any the app plays (a decoder would allocate what such a header asks for,
// hundreds of megabytes from a few hundred bytes of download).
Result<double> DeclaredSoundLength(std::span<const unsigned char> bytes);

}  // namespace engine
