#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/LocalBoundsProvider.h"
#include "engine/resources/Sprite.h"

namespace engine {

// Draws a sprite at its node, tinted by `color` (each channel multiplies the sprite's). The
// sprite's pivot sits on the node's origin; its size in units is the sprite's size, scaled by
// the node's world scale. A BoxCollider on the same node takes the sprite's rectangle as its
// default size.
class SpriteRenderer final : public ComponentT<SpriteRenderer>, public LocalBoundsProvider {
 public:
  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<const Sprite> sprite);
  const Color& color() const { return color_; }
  void SetColor(Color color);

  // The sprite's rectangle in the node's local units: centre relative to the node's origin and
  // full size. Empty (size 0) without a sprite.
  Vec3 localBoundsCenter() const;
  Vec3 localBoundsSize() const;

  std::optional<std::pair<Vec3, Vec3>> LocalBounds() const override;

  const char* TypeName() const override;

 private:
  std::shared_ptr<const Sprite> sprite_;
  Color color_{1, 1, 1, 1};
};

}  // namespace engine
