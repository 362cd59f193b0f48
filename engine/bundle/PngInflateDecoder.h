#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// A PNG decoder on the project's own inflate, for a platform that has no PNG library at hand
// (the browser, for the images of a downloaded bundle). It gives what the desktop's libpng
// reading gives: 8-bit RGBA rows from the top down, palettes and grey expanded, 16-bit samples
// cut to their high byte, tRNS as alpha, opaque alpha where the file has none.
//
// Reads bit depths 1 to 16 of every colour type, with or without Adam7 interlacing, and takes
// what libpng takes, with one exception where it is stricter: image data that inflate to more
// than the image are refused (libpng drops the rest once it has every row). The image data must
// be one whole zlib stream whose Adler-32 matches; bytes after it are ignored, and so are the
// bytes after IEND. Chunk CRCs are checked as libpng checks them: a critical chunk's must match,
// an ancillary chunk with a bad one is skipped.
class PngInflateDecoder {
 public:
  struct Limits {
    uint32_t maxSide = 0;
    uint64_t maxPixels = 0;
    // The largest ancillary or PLTE chunk.
    uint32_t maxChunkBytes = uint32_t{8} << 20;
  };
  struct Pixels {
    uint32_t width = 0;
    uint32_t height = 0;
    // width * height * 4 bytes: R, G, B, A.
    std::vector<uint8_t> rgba;
  };

  // The pixels, or an error that names fileName: "not a PNG image", "the image is W x H pixels,
  // more than ..." (checked from the header, before anything is allocated) or "damaged PNG
  // image (why)".
  static Result<Pixels> Decode(std::span<const uint8_t> bytes, const Limits& limits,
                               const std::string& fileName);
};

}  // namespace engine
