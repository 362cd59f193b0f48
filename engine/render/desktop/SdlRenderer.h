#pragma once

#include <array>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Vertex;
struct SDL_Window;
struct SDL_Rect;

namespace engine {

// Renderer on an SDL_Renderer: a software one drawing into a known 32-bit surface (the headless
// surface, or a window's own surface), or a window's accelerated one. Each batch of quads is one
// SDL_RenderGeometry call with one colour per quad. On a known surface, untextured axis-aligned
// quads, the bars of the chart, are filled straight into the surface instead: SDL's software
// triangle filler spends about a microsecond on each small quad, a direct fill a fraction of
// that. Such a surface also keeps its picture between frames, so frames may redraw only a part
// of it, and a window's surface then shows only the redrawn rectangles at Present. Owns neither
// the SDL_Renderer nor the surface nor the window.
class SdlRenderer : public Renderer {
 public:
  // `target`: the surface a software renderer draws into. `window`: the window whose surface
  // the software renderer draws into (SDL makes a new one when the window changes size, so it
  // is fetched again every frame); Present then updates only what was redrawn. Neither: the
  // renderer is a window's accelerated one, whose picture is not kept.
  explicit SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target = nullptr, SDL_Window* window = nullptr);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  int width() const override;
  int height() const override;
  TextureId CreateTexture(const PixelImage& image) override;
  void DestroyTexture(TextureId texture) override;
  void BeginFrame(Color clear) override;
  bool keepsPicture() const override { return target_ != nullptr || window_ != nullptr; }
  void BeginArea(Color clear, const PixelBox& area) override;
  void DrawQuads(TextureId texture, std::span<const ScreenQuad> quads) override;
  std::optional<PixelImage> ReadPixels() override;
  void Present() override;
  // In a window whose surface keeps the picture: shows all of it again (after the system lost
  // what the window showed) and returns true; otherwise false, and the frame must be redrawn.
  bool ShowKeptPicture();

 private:
  // In a window: takes the window's current surface as target_.
  void FetchWindowSurface();
  // Fills axis-aligned untextured quads straight into target_, within clip_.
  void FillDirect(std::span<const ScreenQuad> quads);
  // One SDL_RenderGeometry call for the quads; a null texture draws plain colour.
  void DrawGeometry(SDL_Texture* texture, std::span<const ScreenQuad> quads);

  SDL_Renderer* renderer_;
  SDL_Surface* target_;
  SDL_Window* window_;
  // What this frame redrew on the window's surface, for Present to show: the whole surface
  // after BeginFrame, each area after BeginArea. Kept from frame to frame for its memory.
  std::vector<SDL_Rect> presentRects_;
  // Where quads may draw on target_: the whole surface, or the area being redrawn.
  PixelBox clip_;
  // A texture: on a kept surface its pixels, and SDL's texture made only when a quad needs SDL
  // to draw it; for an accelerated renderer only SDL's texture.
  struct Texture {
    PixelImage pixels;
    SDL_Texture* sdl = nullptr;
  };
  SDL_Texture* MakeSdlTexture(const PixelImage& image);
  void DrawTextured(Texture& texture, std::span<const ScreenQuad> quads);
  // Whether the quad shows the whole texture one texel to one pixel, unrotated.
  static bool IsPixelExact(const ScreenQuad& quad, const PixelImage& pixels);
  // Blends such quads of `pixels`, tinted, straight into target_, within clip_.
  void BlitDirect(const PixelImage& pixels, std::span<const ScreenQuad> quads,
                  const std::array<int, 4>& shifts);
  std::unordered_map<TextureId, Texture> textures_;
  // Ids are never reused, so a new label never looks like the old one it replaced.
  TextureId next_ = 1;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  // The size of the window surface last presented: the picture the window keeps is of it.
  int presentedWidth_ = -1;
  int presentedHeight_ = -1;
};

}  // namespace engine
