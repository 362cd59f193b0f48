#pragma once

// The arithmetic that every renderer which fills pixels itself shares, so that the desktop's
// direct fills and the project's own software drawing give the same bytes for the same quad.

#include <algorithm>
#include <cstdint>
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

}  // namespace engine::pixelmath
