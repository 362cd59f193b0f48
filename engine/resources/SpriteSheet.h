#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/Image.h"

namespace engine {

class Sprite;

// Cuts an image into the named sprites that a sheet description lists:
//   { "pixelsPerUnit": 1,
//     "sprites": [ { "name": "As", "rect": [x, y, w, h], "pivot": [0.5, 0.5] }, ... ] }
// rect is in pixels with y down from the top row; pivot (optional, default centre) and
// pixelsPerUnit (optional, default 1) are as in Sprite.
class SpriteSheet {
 public:
  // The sprites in the description's order; empty (after logging an error that names
  // fileName) when the description is malformed or a rect leaves the image.
  static std::vector<std::shared_ptr<Sprite>> Cut(const std::shared_ptr<const Image>& image,
                                                  std::string_view json, const std::string& fileName);
};

}  // namespace engine
