/*
 * Holds a sprite and tint, marking the look as changed only when a setter brings a different
 * value, and derives local bounds.
 */
#include "engine/render/SpriteRenderer.h"

namespace engine {

void SpriteRenderer::SetSprite(std::shared_ptr<const Sprite> sprite) {
  // Compares pointers, so an equal sprite in another object still counts as a change.
  if (sprite == sprite_) return;
  sprite_ = std::move(sprite);
  MarkLookChanged();
}

void SpriteRenderer::SetColor(Color color) {
  if (color == color_) return;
  color_ = color;
  MarkLookChanged();
}

// With pivot (0.5, 0) and size (2, 4) the centre is (0, 2).
Vec3 SpriteRenderer::localBoundsCenter() const {
  if (!sprite_) return {};
  Vec2 size = sprite_->size();
  Vec2 pivot = sprite_->pivot();
  return {(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, 0};
}

Vec3 SpriteRenderer::localBoundsSize() const {
  if (!sprite_) return {};
  Vec2 size = sprite_->size();
  return {size.x, size.y, 0};
}

std::optional<std::pair<Vec3, Vec3>> SpriteRenderer::LocalBounds() const {
  if (!sprite_) return std::nullopt;
  return std::make_pair(localBoundsCenter(), localBoundsSize());
}

const char* SpriteRenderer::TypeName() const { return "SpriteRenderer"; }

}  // namespace engine
