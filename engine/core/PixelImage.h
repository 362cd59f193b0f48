#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// A block of 8-bit RGBA pixels, row-major from the top-left corner, straight (not
// premultiplied) alpha. Used for label rasters handed to a Renderer and for read-back frames.
class PixelImage {
 public:
  PixelImage() = default;
  PixelImage(int width, int height) : width_(width), height_(height), rgba_(size_t(width) * height * 4, 0) {}

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  uint8_t* data() { return rgba_.data(); }
  const uint8_t* data() const { return rgba_.data(); }
  uint8_t* PixelAt(int x, int y) { return rgba_.data() + (size_t(y) * width_ + x) * 4; }
  const uint8_t* PixelAt(int x, int y) const { return rgba_.data() + (size_t(y) * width_ + x) * 4; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> rgba_;
};

}  // namespace engine
