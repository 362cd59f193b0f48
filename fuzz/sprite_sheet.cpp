// Feeds arbitrary bytes to the sprite-sheet reader as the description of a 256 x 128 image. A
// description either gives sprites that all lie inside the image, with a positive size, or
// nothing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/resources/Sprite.h"
#include "engine/resources/SpriteSheet.h"
#include "fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzEngine();
  static const auto image = [] {
    auto made = std::make_shared<engine::Image>();
    made->width = 256;
    made->height = 128;
    made->rgba.assign(size_t{256} * 128 * 4, 0x7F);
    made->id = 1;
    return std::shared_ptr<const engine::Image>(made);
  }();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& sprite : engine::SpriteSheet::Cut(image, text, "fuzzed.sprites.json")) {
    const engine::PixelRect r = sprite->rect();
    Check(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0, "a sprite has a negative place or no size");
    Check(int64_t{r.x} + r.w <= image->width && int64_t{r.y} + r.h <= image->height,
          "a sprite lies outside its image");
    Check(!sprite->name().empty(), "a sprite has no name");
  }
  return 0;
}
