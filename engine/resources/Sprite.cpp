/*
 * Constructs a sprite as a view into a shared image, asserting that its rectangle and scale are
 * usable.
 */
#include "engine/resources/Sprite.h"

#include <cassert>

namespace engine {

Sprite::Sprite(std::string name, std::shared_ptr<const Image> image, PixelRect rect, Vec2 pivot,
               float pixelsPerUnit)
    : Asset(std::move(name), AssetType::Sprite),
      image_(std::move(image)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit) {
  assert(image_ && "a sprite needs its image");
  // The far edges may touch the border: x 48 with w 16 fits a width of 64.
  assert(rect_.x >= 0 && rect_.y >= 0 && rect_.w > 0 && rect_.h > 0 && rect_.x + rect_.w <= image_->width &&
         rect_.y + rect_.h <= image_->height && "a sprite's rect lies inside its image");
  assert(pixelsPerUnit_ > 0);
}

}  // namespace engine
