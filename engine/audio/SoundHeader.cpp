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

// The parts of a WAV file's header the bounds need, after checking that its chunks fit in the
// file. SDL allocates what a data chunk declares before it reads it, and converts a low sample
// rate up to the mixer's, so a few hundred bytes could otherwise ask for gigabytes.
struct WavHeader {
  uint32_t channels = 0;
  uint32_t rate = 0;
  // Whatever the encoding, a frame takes at least bits * channels bits of data.
  uint64_t maxFrames = 0;
};

Result<WavHeader> ReadWavHeader(std::span<const unsigned char> b) {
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
  WavHeader header;
  header.channels = ReadU16(format + 2);
  header.rate = ReadU32(format + 4);
  const uint32_t bits = ReadU16(format + 14);
  if (header.channels == 0 || header.rate == 0 || bits == 0)
    return Fail("the WAV format has no channels, rate or sample size");
  header.maxFrames = dataBytes * 8 / (uint64_t{bits} * header.channels);
  return header;
}

// The same for an Ogg Vorbis file, walking every page: the file must be one stream of pages
// from its first byte to its last (a decoder skips bytes between pages looking for the next
// one, so pages hidden after damage would otherwise go uncounted). Each audio packet decodes
// to at most half of the long block the identification header names, whatever granule
// positions the pages claim.
Result<WavHeader> ReadOggHeader(std::span<const unsigned char> b) {
  static constexpr unsigned char kVorbis[] = {0x01, 'v', 'o', 'r', 'b', 'i', 's'};
  size_t at = 0;
  uint64_t packets = 0;
  bool open = false;  // a packet continues on the next page
  uint32_t serial = 0;
  WavHeader header;
  uint32_t longBlock = 0;
  while (at < b.size()) {
    if (b.size() - at < 27 || std::memcmp(b.data() + at, "OggS", 4) != 0)
      return Fail("the Ogg pages are damaged or followed by other data");
    const size_t segments = b[at + 26];
    if (b.size() - at - 27 < segments) return Fail("the Ogg pages run past the end of the file");
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) {
      const unsigned char lacing = b[at + 27 + i];
      body += lacing;
      open = lacing == 255;
      if (!open) ++packets;
    }
    const size_t start = at + 27 + segments;
    if (b.size() - start < body) return Fail("the Ogg pages run past the end of the file");
    if (at == 0) {
      serial = ReadU32(b.data() + 14);
      if (body < 30 || std::memcmp(b.data() + start, kVorbis, sizeof kVorbis) != 0)
        return Fail("not an Ogg Vorbis stream");
      header.channels = b[start + 11];
      header.rate = ReadU32(b.data() + start + 12);
      longBlock = uint32_t{1} << (b[start + 28] >> 4 & 0x0f);
      if (header.channels == 0 || header.rate == 0) return Fail("the Vorbis stream has no channels or rate");
    } else if (ReadU32(b.data() + at + 14) != serial) {
      return Fail("an Ogg file may hold only one stream");
    }
    at = start + body;
  }
  if (open) ++packets;
  // The identification, comment and setup packets hold no sound.
  const uint64_t audioPackets = packets > 3 ? packets - 3 : 0;
  header.maxFrames = audioPackets * (longBlock / 2);
  return header;
}

Result<uint64_t> HeldBytes(const Result<WavHeader>& header) {
  if (!header) return header.failure();
  if (header->rate < kMinSampleRate)
    return Fail("its sample rate is " + std::to_string(header->rate) + " Hz; a clip needs at least " +
                std::to_string(kMinSampleRate));
  if (header->channels > kMaxChannels)
    return Fail("it has " + std::to_string(header->channels) + " channels; a clip may have at most " +
                std::to_string(kMaxChannels));
  // Resampled to the reference rate, rounded up; maxFrames is below 2^61, and the rate at least
  // 8000, so nothing overflows.
  const uint64_t frames =
      (header->maxFrames / header->rate) * kReferenceRate +
      ((header->maxFrames % header->rate) * kReferenceRate + header->rate - 1) / header->rate;
  if (frames > kMaxDecodedSoundBytes / kReferenceFrameBytes)
    return Fail("decoded it could take " + std::to_string(frames) + " frames of " +
                std::to_string(kReferenceFrameBytes) + " bytes; a clip may take at most " +
                std::to_string(kMaxDecodedSoundBytes) + " bytes");
  return frames * kReferenceFrameBytes;
}

bool IsWav(std::span<const unsigned char> b) {
  return b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WAVE", 4) == 0;
}

bool IsOgg(std::span<const unsigned char> b) {
  return b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0;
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

Result<uint64_t> DecodedSoundBytes(std::span<const unsigned char> b) {
  if (IsWav(b)) return HeldBytes(ReadWavHeader(b));
  if (IsOgg(b)) return HeldBytes(ReadOggHeader(b));
  return Fail("not a WAV or Ogg Vorbis sound");
}

Result<double> DeclaredSoundLength(std::span<const unsigned char> b) {
  Result<double> length = Fail("not a WAV or Ogg Vorbis sound");
  if (IsWav(b)) {
    Result<WavHeader> header = ReadWavHeader(b);
    length = header ? Result<double>(static_cast<double>(header->maxFrames) / header->rate)
                    : Result<double>(header.failure());
  } else if (IsOgg(b)) {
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
  if (length) {
    if (Result<uint64_t> held = DecodedSoundBytes(b); !held) return held.failure();
  }
  return length;
}

}  // namespace engine
