#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/resources/Image.h"

namespace engine {

// Decodes PNG files into the RGBA byte order of Image.
//
// Images are bounded before anything is decoded: the size in the file's header must lie
// within kMaxSide pixels a side and kMaxPixels in all (128 MiB of RGBA), far above any sprite
// the app draws, so that a small file that declares a huge image (a few hundred bytes of
// deflated zeros can declare 30000 x 30000 pixels) is refused instead of taking gigabytes.
// The pixels are decoded straight into the image's one buffer.
class ImageDecoder {
 public:
  static constexpr uint32_t kMaxSide = 8192;
  static constexpr uint64_t kMaxPixels = uint64_t{8192} * 4096;

  struct Size {
    int width = 0;
    int height = 0;
    // What the decoded image holds: width * height * 4.
    uint64_t bytes() const { return uint64_t(width) * uint64_t(height) * 4; }
  };

  // The size that a PNG's header declares, within the limits above; an error naming fileName
  // when the bytes do not start like a PNG or the image is too large. Reads only the header.
  static Result<Size> ReadPngSize(std::span<const uint8_t> bytes, const std::string& fileName);
  // The decoded image, or an error that names fileName (not a PNG, damaged, or too large).
  static Result<std::shared_ptr<const Image>> DecodePng(std::span<const uint8_t> bytes,
                                                        const std::string& fileName);
  // Makes the platform ready to decode these files (read only during the call). The desktop
  // decodes when asked and calls `done` at once. A page has no synchronous decoder: the browser
  // decodes them (createImageBitmap, off the main thread) and `done` runs from its event loop
  // once each is decoded or refused; a later DecodePng of the same bytes reads those pixels, and
  // one the browser refused fails there as damaged. Files whose header ReadPngSize refuses are
  // never handed to the browser.
  static void PreparePngs(const std::vector<std::span<const uint8_t>>& files, std::function<void()> done);
  // A fresh image id: unique for the run of the process, never 0.
  static uint64_t NextImageId();
};

}  // namespace engine
