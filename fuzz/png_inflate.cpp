// Feeds arbitrary bytes to the PNG decoder on the project's own inflate (the page's) and to
// libpng's (the desktop's). Where both decode, the pixels must be the same; neither may take a
// file the other refuses, except image data that inflate past the image, which libpng lets pass
// and this decoder refuses. A mutated file seldom keeps its chunks' CRCs right, so every input
// is also tried with them rewritten, which takes the run past the CRC checks into the chunks and
// the image data.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/bundle/Inflate.h"
#include "engine/bundle/PngInflateDecoder.h"
#include "engine/resources/ImageDecoder.h"
#include "fuzz/FuzzEngine.h"

namespace {

using engine::ImageDecoder;

// The bytes with the CRC of every whole chunk after the signature made right.
std::vector<uint8_t> WithRightCrcs(std::span<const uint8_t> bytes) {
  std::vector<uint8_t> fixed(bytes.begin(), bytes.end());
  for (size_t at = 8; fixed.size() >= at + 12;) {
    const uint8_t* p = fixed.data() + at;
    const uint64_t length = uint64_t(p[0]) << 24 | uint64_t(p[1]) << 16 | uint64_t(p[2]) << 8 | p[3];
    if (fixed.size() - at - 12 < length) break;
    const uint32_t crc =
        engine::Crc32(std::string_view(reinterpret_cast<const char*>(p + 4), size_t(length) + 4));
    for (int i = 0; i < 4; ++i) fixed[at + 8 + size_t(length) + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    at += size_t(length) + 12;
  }
  return fixed;
}

void Compare(std::span<const uint8_t> bytes) {
  // The page checks the header's size as the desktop does before decoding.
  if (!ImageDecoder::ReadPngSize(bytes, "fuzzed.png")) return;
  const auto ours = engine::PngInflateDecoder::Decode(
      bytes, {.maxSide = ImageDecoder::kMaxSide, .maxPixels = ImageDecoder::kMaxPixels}, "fuzzed.png");
  const auto libpng = ImageDecoder::DecodePng(bytes, "fuzzed.png");
  if (!ours) {
    Check(ours.error().rfind("fuzzed.png: ", 0) == 0, "a decoding error does not name the file");
    Check(!libpng || ours.error().find("too much image data") != std::string::npos,
          "libpng decodes a file that the own decoder refuses");
    return;
  }
  Check(libpng.ok(), "the own decoder takes a file that libpng refuses");
  const engine::Image& reference = **libpng;
  Check(ours->width == uint32_t(reference.width) && ours->height == uint32_t(reference.height),
        "the decoders disagree on the size");
  Check(ours->rgba == reference.rgba, "the decoders disagree on the pixels");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  Compare(bytes);
  const std::vector<uint8_t> fixed = WithRightCrcs(bytes);
  if (!std::equal(fixed.begin(), fixed.end(), bytes.begin())) Compare(fixed);
  return 0;
}
