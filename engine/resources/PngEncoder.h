#pragma once

#include <filesystem>

#include "engine/core/PixelImage.h"
#include "engine/core/Result.h"

namespace engine {

// Writes RGBA pixels as PNG files: screenshots and frame captures. Decoding is ImageDecoder's.
class PngEncoder {
 public:
  // Writes `image` to `path`, replacing the file; the error names the path.
  static Result<void> Save(const PixelImage& image, const std::filesystem::path& path);
};

}  // namespace engine
