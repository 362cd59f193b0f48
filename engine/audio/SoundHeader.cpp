#include "engine/audio/SoundHeader.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace engine {
namespace {

uint32_t ReadU32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t ReadU16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

// Far longer than any sound the app plays; a longer clip would take hundreds of megabytes once
// the mixer has converted it to its own format.
constexpr double kMaxClipSeconds = 600;

// How long a WAV file plays by its header, after checking that its chunks fit in the file. SDL
// allocates what a data chunk declares before it reads it, and converts a low sample rate up to
// the mixer's, so a few hundred bytes could otherwise ask for gigabytes.
Result<double> WavHeaderLength(std::span<const unsigned char> b) {
  size_t at = 12;
  const unsigned char* format = nullptr;
  uint64_t dataBytes = 0;
  bool hasData = false;
  while ((format == nullptr || !hasData) && b.size() - at >= 8) {
    const uint32_t size = ReadU32(b.data() + at + 4);
    if (b.size() - at - 8 < size) return Fail("the file is shorter than its chunks say");
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) format = b.data() + at + 8;
    if (std::memcmp(b.data() + at, "data", 4) == 0) hasData = true, dataBytes = size;
    at += 8 + size + (size & 1);
    if (at > b.size()) break;
  }
  if (format == nullptr || !hasData) return Fail("a WAV file needs a format and a data chunk");
  const uint32_t channels = ReadU16(format + 2);
  const uint32_t rate = ReadU32(format + 4);
  const uint32_t bits = ReadU16(format + 14);
  if (channels == 0 || rate == 0 || bits == 0)
    return Fail("the WAV format has no channels, rate or sample size");
  // Whatever the encoding, a frame takes at least bits * channels bits of data.
  return static_cast<double>(dataBytes * 8 / (uint64_t{bits} * channels)) / rate;
}

}  // namespace

std::optional<double> OggVorbisLength(std::span<const unsigned char> b) {
  static constexpr unsigned char kVorbis[] = {0x01, 'v', 'o', 'r', 'b', 'i', 's'};
  if (b.size() < 58 || std::memcmp(b.data(), "OggS", 4) != 0) return std::nullopt;
  // The first page holds only the identification packet: 27-byte page header, segment table.
  size_t segments = b[26];
  size_t packet = 27 + segments;
  if (packet + 16 > b.size() || std::memcmp(b.data() + packet, kVorbis, sizeof kVorbis) != 0)
    return std::nullopt;
  uint32_t rate = ReadU32(b.data() + packet + 12);
  if (rate == 0) return std::nullopt;
  for (size_t i = b.size() - 27 + 1; i-- > 0;) {
    if (std::memcmp(b.data() + i, "OggS", 4) != 0) continue;
    uint64_t granule = 0;
    for (int k = 7; k >= 0; --k) granule = granule << 8 | b[i + 6 + static_cast<size_t>(k)];
    if (granule == ~uint64_t{0}) continue;  // a page on which no packet ends
    return static_cast<double>(granule) / rate;
  }
  return std::nullopt;
}

Result<double> DeclaredSoundLength(std::span<const unsigned char> b) {
  Result<double> length = Fail("not a WAV or Ogg Vorbis sound");
  if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WAVE", 4) == 0) {
    length = WavHeaderLength(b);
  } else if (b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0) {
    auto ogg = OggVorbisLength(b);
    length = ogg ? Result<double>(*ogg) : Fail("not an Ogg Vorbis stream");
  }
  if (length && *length > kMaxClipSeconds) {
    // A header may declare any 64-bit length: printed as a double, not converted to an integer.
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%.0f", *length);
    return Fail(std::string("it plays ") + seconds + " seconds; a clip may play at most " +
                std::to_string(static_cast<int>(kMaxClipSeconds)));
  }
  return length;
}

}  // namespace engine
