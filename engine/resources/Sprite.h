#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Image.h"

namespace engine {

// A rectangle of pixels in image coordinates: x to the right, y down from the top row.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// A rectangle cut out of a decoded image. A whole PNG is one sprite; a sheet yields several
// sprites that share one Image.
class Sprite : public Asset {
 public:
  Sprite(std::string name, std::shared_ptr<const Image> image, PixelRect rect, Vec2 pivot = {0.5f, 0.5f},
         float pixelsPerUnit = 1.0f);

  const std::shared_ptr<const Image>& image() const { return image_; }
  const PixelRect& rect() const { return rect_; }
  // Normalised point of the rect that sits at the drawing node's origin: (0, 0) is the
  // bottom-left corner, (1, 1) the top-right one (y up, like design units), (0.5, 0.5) the
  // centre.
  Vec2 pivot() const { return pivot_; }
  // Design units are pixels, so this is 1 unless a sheet says otherwise.
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // Size in design units: the rect divided by pixelsPerUnit.
  Vec2 size() const { return {rect_.w / pixelsPerUnit_, rect_.h / pixelsPerUnit_}; }

 private:
  std::shared_ptr<const Image> image_;
  PixelRect rect_;
  Vec2 pivot_;
  float pixelsPerUnit_;
};

}  // namespace engine
