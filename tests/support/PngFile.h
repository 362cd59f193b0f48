#pragma once

// A PNG file that a test had written (a screenshot, a capture, a render), read back and decoded
// with the engine's own decoder; the decoder's error names the file when it is missing or not a
// PNG. Its users link engine_resources.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/core/Result.h"
#include "engine/resources/ImageDecoder.h"

namespace testsupport {

inline engine::Result<std::shared_ptr<const engine::Image>> ReadPng(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return engine::ImageDecoder::DecodePng(bytes, file.string());
}

}  // namespace testsupport
