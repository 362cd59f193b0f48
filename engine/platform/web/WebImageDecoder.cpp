// The browser's form of ImageDecoder: the page decodes every packaged PNG while it starts
// (createImageBitmap, off the main thread), and a decode here reads the pixels of the bitmap
// whose file has the same bytes. Bytes the page did not see (a downloaded bundle's images) are
// not decoded: a browser has no synchronous image decoder, and the page ships no other.
#include <emscripten/emscripten.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/resources/ImageDecoder.h"

namespace {

// The RGBA pixels (malloc'd) of the start-up bitmap with this size and hash, or null.
// clang-format off
EM_JS(uint8_t*, rb_image_pixels, (int size, uint32_t hash, int* width, int* height), {
  const bitmap = Module.rb.images.get(size + ":" + (hash >>> 0));
  if (!bitmap) return 0;
  const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
  const context = canvas.getContext("2d", {willReadFrequently : true});
  context.drawImage(bitmap, 0, 0);
  const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
  const out = _malloc(pixels.length);
  HEAPU8.set(pixels, out);
  HEAP32[width >> 2] = bitmap.width;
  HEAP32[height >> 2] = bitmap.height;
  return out;
});
// clang-format on

// FNV-1a over the bytes; startup.js computes the same to key the bitmaps.
uint32_t Fnv1a(std::span<const uint8_t> bytes) {
  uint32_t hash = 2166136261u;
  for (uint8_t b : bytes) hash = (hash ^ b) * 16777619u;
  return hash;
}

}  // namespace

namespace engine {

uint64_t ImageDecoder::NextImageId() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

std::shared_ptr<const Image> ImageDecoder::DecodePng(std::span<const uint8_t> bytes,
                                                     const std::string& fileName) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) {
    Log::Error("Resources: " + fileName + ": not a PNG image");
    return nullptr;
  }
  int width = 0, height = 0;
  uint8_t* pixels = rb_image_pixels(int(bytes.size()), Fnv1a(bytes), &width, &height);
  if (!pixels) {
    Log::Error("Resources: " + fileName + ": not a PNG image the page has decoded");
    return nullptr;
  }
  auto image = std::make_shared<Image>();
  image->width = width;
  image->height = height;
  image->id = NextImageId();
  image->rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
  std::free(pixels);
  return image;
}

}  // namespace engine
