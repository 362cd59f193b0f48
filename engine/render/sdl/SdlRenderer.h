#pragma once

#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Vertex;

namespace engine {

// Renderer on an SDL_Renderer (a window's, or a software one drawing into a surface). Each
// batch of quads is one SDL_RenderGeometry call with one colour per quad. When the renderer
// draws into a known 32-bit surface (headless), untextured axis-aligned quads, the bars of the
// chart, are filled straight into the surface instead: SDL's software triangle filler spends
// about a microsecond on each small quad, a direct fill a fraction of that. Such a surface also
// keeps its picture between frames, so frames may redraw only a part of it. Owns neither the
// SDL_Renderer nor the surface.
class SdlRenderer : public Renderer {
 public:
  explicit SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target = nullptr);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  int width() const override;
  int height() const override;
  TextureId CreateTexture(const PixelImage& image) override;
  void DestroyTexture(TextureId texture) override;
  void BeginFrame(Color clear) override;
  bool keepsPicture() const override { return target_ != nullptr; }
  void BeginArea(Color clear, const PixelBox& area) override;
  void DrawQuads(TextureId texture, std::span<const ScreenQuad> quads) override;
  std::optional<PixelImage> ReadPixels() override;
  void Present() override;

 private:
  // Fills axis-aligned untextured quads straight into target_, within clip_.
  void FillDirect(std::span<const ScreenQuad> quads);
  // One SDL_RenderGeometry call for the quads; a null texture draws plain colour.
  void DrawGeometry(SDL_Texture* texture, std::span<const ScreenQuad> quads);

  SDL_Renderer* renderer_;
  SDL_Surface* target_;
  // Where quads may draw on target_: the whole surface, or the area being redrawn.
  PixelBox clip_;
  std::unordered_map<TextureId, SDL_Texture*> textures_;
  // Ids are never reused, so a new label never looks like the old one it replaced.
  TextureId next_ = 1;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace engine
