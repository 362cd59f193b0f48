/*
 * Hands out texture ids, keeping only each texture's size, and records draw calls as batches until
 * the next frame begins.
 */
#include "engine/render/NullRenderer.h"

#include <cassert>

namespace engine {

TextureId NullRenderer::CreateTexture(const PixelImage& image) {
  TextureId id = next_++;
  textures_[id] = Vec2{float(image.width()), float(image.height())};
  return id;
}

void NullRenderer::DestroyTexture(TextureId texture) {
  [[maybe_unused]] size_t erased = textures_.erase(texture);
  assert(erased == 1 && "texture destroyed twice or never created");
}

void NullRenderer::BeginFrame(Color) { frame_.clear(); }

void NullRenderer::DrawQuads(TextureId texture, std::span<const ScreenQuad> quads) {
  // Ids start at 1, so 0 is free to mean untextured quads.
  assert(texture == 0 || textures_.count(texture));
  // Copied, since RenderSystem refills the same buffer for its next batch.
  frame_.push_back({texture, std::vector<ScreenQuad>(quads.begin(), quads.end())});
}

}  // namespace engine
