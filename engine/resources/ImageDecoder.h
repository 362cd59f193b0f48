#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/resources/Image.h"

namespace engine {

// Decodes PNG files into the RGBA byte order of Image.
class ImageDecoder {
 public:
  // Nothing (after logging an error that names fileName) when the bytes are not a PNG.
  static std::shared_ptr<const Image> DecodePng(std::span<const uint8_t> bytes, const std::string& fileName);
  // A fresh image id: unique for the run of the process, never 0.
  static uint64_t NextImageId();
};

}  // namespace engine
