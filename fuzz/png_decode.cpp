// Feeds arbitrary bytes to the PNG decoder. An image it gives has the size its header
// declares, within the decoder's limits, and exactly width * height * 4 bytes of pixels.

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/resources/ImageDecoder.h"
#include "fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using engine::ImageDecoder;
  const std::span<const uint8_t> bytes(data, size);
  const auto header = ImageDecoder::ReadPngSize(bytes, "fuzzed.png");
  const auto image = ImageDecoder::DecodePng(bytes, "fuzzed.png");
  if (!image) {
    Check(image.error().rfind("fuzzed.png: ", 0) == 0, "a decoding error does not name the file");
    return 0;
  }
  Check(header.ok(), "an image decoded whose header was refused");
  const engine::Image& decoded = **image;
  Check(decoded.width == header->width && decoded.height == header->height,
        "the image is not the header's size");
  Check(uint32_t(decoded.width) <= ImageDecoder::kMaxSide &&
            uint32_t(decoded.height) <= ImageDecoder::kMaxSide &&
            uint64_t(decoded.width) * uint64_t(decoded.height) <= ImageDecoder::kMaxPixels,
        "an image past the limits decoded");
  Check(decoded.rgba.size() == header->bytes(), "the pixels are not width * height * 4 bytes");
  return 0;
}
