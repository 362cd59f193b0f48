// The browser's form of ImageDecoder: the page decodes every packaged PNG while it starts
// (createImageBitmap, off the main thread), and a decode here reads the pixels of the bitmap
// whose file has the same bytes. Bytes the page did not see (a downloaded bundle's images) are
// decoded here, on the project's own inflate: a browser has no synchronous image decoder.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/bundle/PngInflateDecoder.h"
#include "engine/core/Log.h"
#include "engine/resources/ImageDecoder.h"
#include "engine/resources/PngEncoder.h"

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

Result<std::shared_ptr<const Image>> ImageDecoder::DecodePng(std::span<const uint8_t> bytes,
                                                             const std::string& fileName) {
  auto size = ReadPngSize(bytes, fileName);
  if (!size) return Error{size.error()};
  int width = 0, height = 0;
  uint8_t* pixels = rb_image_pixels(int(bytes.size()), Fnv1a(bytes), &width, &height);
  if (!pixels) {
    auto decoded = PngInflateDecoder::Decode(bytes, {.maxSide = kMaxSide, .maxPixels = kMaxPixels}, fileName);
    if (!decoded) return Error{decoded.error()};
    auto image = std::make_shared<Image>();
    image->width = int(decoded->width);
    image->height = int(decoded->height);
    image->id = NextImageId();
    image->rgba = std::move(decoded->rgba);
    return std::shared_ptr<const Image>(std::move(image));
  }
  if (width != size->width || height != size->height) {
    std::free(pixels);
    return Fail(fileName + ": damaged PNG image (inconsistent header)");
  }
  auto image = std::make_shared<Image>();
  image->width = width;
  image->height = height;
  image->id = NextImageId();
  image->rgba.assign(pixels, pixels + size->bytes());
  std::free(pixels);
  return std::shared_ptr<const Image>(std::move(image));
}

// A page cannot write files anyone could open; frames are read back as pixels instead.
Result<void> PngEncoder::Save(const PixelImage&, const std::filesystem::path& path) {
  return Fail("cannot write " + path.string() + ": a page writes no PNG files");
}

}  // namespace engine

// A diagnostic entry for the page's tests: decodes the PNG in bytes[0..size) as the page decodes
// an image (a start-up bitmap when it is one, else PngInflateDecoder) and writes its width,
// height and the RGBA of pixel (x, y) to out[0..5]. 0 when the image is refused (the reason is
// logged), or when (x, y) lies outside it.
extern "C" EMSCRIPTEN_KEEPALIVE int rb_web_decode_png(const uint8_t* bytes, int size, int x, int y,
                                                      int* out) {
  auto image = engine::ImageDecoder::DecodePng({bytes, size_t(size)}, "decoded.png");
  if (!image) {
    engine::Log::Warning(image.error());
    return 0;
  }
  const engine::Image& decoded = **image;
  if (x < 0 || y < 0 || x >= decoded.width || y >= decoded.height) return 0;
  out[0] = decoded.width;
  out[1] = decoded.height;
  for (int i = 0; i < 4; ++i)
    out[2 + i] = decoded.rgba[(size_t(y) * size_t(decoded.width) + size_t(x)) * 4 + size_t(i)];
  return 1;
}
