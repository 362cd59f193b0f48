#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Decoded pixels of one image file, shared by every sprite cut from it.
//
// Byte order: four bytes per pixel in memory order R, G, B, A (straight, not premultiplied,
// alpha), rows from the top of the image down, no padding (pitch = width * 4). This is
// SDL_PIXELFORMAT_RGBA32 (ABGR8888 on little-endian machines); renderers create their
// textures in that format.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  // Unique for every decoded image during the run of the process, so that renderers can key
  // their texture caches on it; never reused, never 0.
  uint64_t id = 0;
};

}  // namespace engine
