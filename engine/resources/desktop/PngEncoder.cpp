#include "engine/resources/PngEncoder.h"

#include <string>

#include "engine/resources/desktop/PngApi.h"

namespace engine {

// libpng's simplified API writes the whole RGBA picture in one call and reports failures in
// the image's message instead of through a longjmp that would cross our frames.
Result<void> PngEncoder::Save(const PixelImage& image, const std::filesystem::path& path) {
  if (image.empty()) return Fail("cannot write " + path.string() + ": the image is empty");
  const auto& api = PngApi::Get();
  if (!api) return Fail("cannot write " + path.string() + ": " + api.error());
  const PngApi& lib = **api;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width());
  png.height = static_cast<png_uint_32>(image.height());
  png.format = PNG_FORMAT_RGBA;
  const int ok = lib.image_write_to_file(&png, path.c_str(), 0, image.data(), image.width() * 4, nullptr);
  if (!ok) {
    std::string reason = png.message[0] ? png.message : "the file could not be written";
    lib.image_free(&png);
    return Fail("cannot write " + path.string() + ": " + reason);
  }
  return {};
}

}  // namespace engine
