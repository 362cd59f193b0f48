#pragma once

// The arithmetic that every renderer which fills pixels itself shares, so that the desktop's
// direct fills and the project's own software drawing give the same bytes for the same quad.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/render/Renderer.h"

namespace engine::pixelmath {

// A colour channel of 0..1 as a byte, rounded to the nearest.
inline uint8_t ToByte(float channel) { return uint8_t(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f); }

// n / 255 for 0 <= n < 65536, without a division: exact over that whole range.
inline uint32_t Div255(uint32_t n) { return (n * 0x8081u) >> 23; }

// Straight alpha of a source over a destination, as SDL_BLENDMODE_BLEND does: a colour channel
// becomes (src·a + dst·(255 − a) + 127) / 255, and alpha a + dst·(255 − a) rounded alike.
inline uint32_t BlendChannel(uint32_t source, uint32_t destination, uint32_t alpha) {
  return Div255(source * alpha + destination * (255 - alpha) + 127);
}
inline uint32_t BlendAlpha(uint32_t alpha, uint32_t destination) {
  return alpha + Div255(destination * (255 - alpha) + 127);
}

// Whether the quad is an upright rectangle (its corners go round from the top-left).
inline bool IsAxisAligned(const ScreenQuad& q) {
  return q.corners[0].y == q.corners[1].y && q.corners[1].x == q.corners[2].x &&
         q.corners[2].y == q.corners[3].y && q.corners[3].x == q.corners[0].x;
}

// Sets count 32-bit pixels to value. Most of a frame's pixels are set here, by the clear and
// the chart's opaque cells, and a plain loop stores one pixel at a time.
inline void FillRow(uint32_t* row, int count, uint32_t value) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i four = _mm_set1_epi32(int(value));
  for (; x + 4 <= count; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), four);
#endif
  for (; x < count; ++x) row[x] = value;
}

// BlendRow (below) as builds without SSE2 (the page's) run it: two pixels at once, their bytes four to a
// 64-bit word (bytes 0 and 2 of both pixels in one word, bytes 1 and 3 in another). It is kept
// apart so that the desktop's tests check it as well.
inline void BlendRowInWords(const uint32_t* source, uint32_t* destination, int count,
                            const std::array<uint32_t, 4>& bytes, uint32_t a) {
  static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian words");
  const uint64_t keep = 255 - a;
  const uint64_t low = (bytes[0] * a + 127) | uint64_t(bytes[2] * a + 127) << 16;
  const uint64_t high = (bytes[1] * a + 127) | uint64_t(bytes[3] * a + 127) << 16;
  const uint64_t addLow = low | low << 32, addHigh = high | high << 32;
  constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull, kOnes = 0x0001000100010001ull;
  // n / 255 rounded down for each 16-bit lane holding n <= 65,152: (n + 1 + n / 256) / 256.
  auto div255 = [](uint64_t n) { return ((n + kOnes + ((n >> 8) & kLanes)) >> 8) & kLanes; };
  int x = 0;
  for (; x + 2 <= count; x += 2) {
    uint64_t pair;
    std::memcpy(&pair, source + x, 8);
    const uint64_t lowLanes = div255((pair & kLanes) * keep + addLow);
    const uint64_t highLanes = div255(((pair >> 8) & kLanes) * keep + addHigh);
    pair = lowLanes | highLanes << 8;
    std::memcpy(destination + x, &pair, 8);
  }
  for (; x < count; ++x) {
    uint8_t p[4];
    std::memcpy(p, source + x, 4);
    for (size_t b = 0; b < 4; ++b) p[b] = uint8_t(Div255(bytes[b] * a + 127 + p[b] * uint32_t(keep)));
    std::memcpy(destination + x, p, 4);
  }
}

// One plain colour blended over count 32-bit pixels of `source`, the result written to
// `destination` (which may be `source`): the same bytes BlendChannel and BlendAlpha give channel by
// channel. `bytes` holds the colour in the order its channels have in a pixel's memory, with 255
// in the byte that holds alpha (or that is unused), and `a` is its alpha. Alpha blends as a colour
// channel whose source is 255, since (255·a + d·(255 − a) + 127) / 255 is
// a + (d·(255 − a) + 127) / 255 exactly, so every byte becomes (k + d·(255 − a)) / 255 with its
// own k = byte·a + 127, whatever channel it holds, and the bytes can go through 16-bit lanes side
// by side: no sum leaves its 16 bits, as 255·255 + 255·0 + 127 stays under 65,536. A translucent
// sheet over the whole screen blends every pixel of it.
inline void BlendRow(const uint32_t* source, uint32_t* destination, int count,
                     const std::array<uint32_t, 4>& bytes, uint32_t a) {
#if defined(__SSE2__)
  const uint32_t keep = 255 - a;
  const auto k = [&](size_t b) { return short(bytes[b] * a + 127); };
  // Four pixels at once, each byte widened to a 16-bit lane.
  const __m128i zero = _mm_setzero_si128();
  const __m128i add = _mm_setr_epi16(k(0), k(1), k(2), k(3), k(0), k(1), k(2), k(3));
  const __m128i keepLanes = _mm_set1_epi16(short(keep));
  // n / 255 for n < 65,536 as (n · 0x8081) >> 23, the top half of the product shifted by 7.
  const __m128i magic = _mm_set1_epi16(short(0x8081));
  int x = 0;
  for (; x + 4 <= count; x += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(four, zero), keepLanes), add);
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(four, zero), keepLanes), add);
    lo = _mm_srli_epi16(_mm_mulhi_epu16(lo, magic), 7);
    hi = _mm_srli_epi16(_mm_mulhi_epu16(hi, magic), 7);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + x), _mm_packus_epi16(lo, hi));
  }
  if (x < count) BlendRowInWords(source + x, destination + x, count - x, bytes, a);
#else
  BlendRowInWords(source, destination, count, bytes, a);
#endif
}

}  // namespace engine::pixelmath
