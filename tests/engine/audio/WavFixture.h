#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace testsupport {

// A mono 16-bit PCM WAV file of `seconds` of a quiet tone, built in memory so that audio tests
// need no files of their own.
inline std::vector<unsigned char> MakeWav(double seconds, uint32_t rate = 22050) {
  auto frames = static_cast<uint32_t>(std::lround(seconds * rate));
  uint32_t dataBytes = frames * 2;
  std::vector<unsigned char> out;
  auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  auto u16 = [&out](uint16_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
  };
  auto tag = [&out](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(t[i]));
  };
  tag("RIFF");
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(dataBytes);
  for (uint32_t i = 0; i < frames; ++i) {
    auto s = static_cast<int16_t>(2000 * std::sin(i * 0.05));
    u16(static_cast<uint16_t>(s));
  }
  return out;
}

}  // namespace testsupport
