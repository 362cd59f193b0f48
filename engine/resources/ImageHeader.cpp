// The parts of ImageDecoder that read no pixels, shared by every platform's decoder.
#include <atomic>
#include <cstring>

#include "engine/resources/ImageDecoder.h"

namespace engine {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Reads a big-endian number, as PNG stores them: bytes 0, 0, 1, 0 give 256. Each byte is widened
// before the shift, as a promoted int could overflow at 24 bits.
uint32_t ReadBe32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

}  // namespace

uint64_t ImageDecoder::NextImageId() {
  static std::atomic<uint64_t> next{1};
  // Relaxed order is enough: the atomic increment alone makes ids unique across threads, and no
  // other data is published through it.
  return next.fetch_add(1, std::memory_order_relaxed);
}

Result<ImageDecoder::Size> ImageDecoder::ReadPngSize(std::span<const uint8_t> bytes,
                                                     const std::string& fileName) {
  // The signature, then the IHDR chunk (length 13) with width and height first.
  if (bytes.size() < 33 || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0 ||
      ReadBe32(bytes.data() + 8) != 13 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
    return Fail(fileName + ": not a PNG image");
  const uint32_t width = ReadBe32(bytes.data() + 16);
  const uint32_t height = ReadBe32(bytes.data() + 20);
  if (width == 0 || height == 0) return Fail(fileName + ": the PNG image has no pixels");
  // The product is taken in 64 bits. 8192 x 4096 just passes, while 8192 x 8192 fails on the total
  // although each side is allowed.
  if (width > kMaxSide || height > kMaxSide || uint64_t{width} * height > kMaxPixels)
    return Fail(fileName + ": the image is " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels; an image may be at most " + std::to_string(kMaxSide) + " pixels a side and " +
                std::to_string(kMaxPixels) + " pixels in all");
  return Size{static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace engine
