// The browser's form of ImageDecoder: the browser decodes every PNG (createImageBitmap, off the
// main thread) before the program asks for it, the packaged ones while the page starts and a
// downloaded bundle's through PreparePngs, and a decode here reads the pixels of the bitmap
// whose file has the same bytes. A browser has no synchronous image decoder.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/resources/ImageDecoder.h"
#include "engine/resources/PngEncoder.h"

extern "C" void rb_web_images_prepared(int id);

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

// Decodes the PNG in bytes[0..size) into a bitmap under the key the start-up bitmaps use
// (its size and FNV-1a), unless one is there, and calls rb_web_images_prepared(id) once it is
// decoded or refused. The bytes are copied first, for the browser works on them later.
EM_JS(void, rb_image_prepare, (int id, const uint8_t* bytes, int size, uint32_t hash), {
  const images = Module.rb.images;
  const key = size + ":" + (hash >>> 0);
  const done = () => {
    Module._rb_web_images_prepared(id);
    if (Module.rb.backend) Module.rb.backend.wake();
  };
  if (images.has(key)) return void setTimeout(done, 0);
  createImageBitmap(new Blob([HEAPU8.slice(bytes, bytes + size)], {type : "image/png"}),
                    {premultiplyAlpha : "none", colorSpaceConversion : "none"})
      .then(bitmap => images.set(key, bitmap), e => console.error("ImageDecoder: the browser cannot decode an image: " + e))
      .then(done);
});
// clang-format on

// The preparations under way: how many files each still waits for, and who to tell.
struct Preparing {
  size_t waiting = 0;
  std::function<void()> done;
};
std::unordered_map<int, Preparing>& Preparations() {
  static std::unordered_map<int, Preparing> preparations;
  return preparations;
}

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
  if (!pixels) return Fail(fileName + ": damaged PNG image (the browser could not decode it)");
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

void ImageDecoder::PreparePngs(const std::vector<std::span<const uint8_t>>& files,
                               std::function<void()> done) {
  static int lastId = 0;
  const int id = ++lastId;
  Preparing& preparing = Preparations()[id];
  preparing.done = std::move(done);
  // One more than the files, taken back below, so that no answer can finish it while the
  // files are still being handed over.
  preparing.waiting = 1;
  for (std::span<const uint8_t> file : files) {
    if (!ReadPngSize(file, "")) continue;
    ++preparing.waiting;
    rb_image_prepare(id, file.data(), int(file.size()), Fnv1a(file));
  }
  rb_web_images_prepared(id);
}

// A page cannot write files anyone could open; frames are read back as pixels instead.
Result<void> PngEncoder::Save(const PixelImage&, const std::filesystem::path& path) {
  return Fail("cannot write " + path.string() + ": a page writes no PNG files");
}

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void rb_web_images_prepared(int id) {
  auto it = Preparations().find(id);
  if (it == Preparations().end() || --it->second.waiting > 0) return;
  auto done = std::move(it->second.done);
  Preparations().erase(it);
  done();
}

// Diagnostic entries for the page's tests. rb_web_prepare_png hands the PNG in bytes[0..size)
// to PreparePngs, as the bundle loader does, and sets Module.rb.imagePrepared once it is done.
// rb_web_decode_png decodes the PNG as a sprite's image is decoded and writes its width, height
// and the RGBA of pixel (x, y) to out[0..5]; 0 when the image is refused (the reason is logged),
// or when (x, y) lies outside it.
extern "C" EMSCRIPTEN_KEEPALIVE void rb_web_prepare_png(const uint8_t* bytes, int size) {
  EM_ASM(Module.rb.imagePrepared = false);
  engine::ImageDecoder::PreparePngs({{bytes, size_t(size)}}, [] { EM_ASM(Module.rb.imagePrepared = true); });
}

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
