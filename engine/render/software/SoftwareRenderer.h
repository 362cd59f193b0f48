#pragma once

#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// The project's own drawing: quads filled into a pixel buffer of its own, 8-bit RGBA rows from
// the top-left corner with straight alpha, the byte order a browser's canvas takes. Each quad
// has one colour, which tints its texture (nearest texel, as a desktop renderer without
// filtering samples); colours are blended over the picture with straight alpha. The buffer
// keeps its picture from one frame to the next, so a frame may redraw only parts of it, and it
// remembers which parts changed since the last Present so that a backend copies only those to
// the screen.
class SoftwareRenderer : public Renderer {
 public:
  SoftwareRenderer(int width, int height);

  int width() const override { return width_; }
  int height() const override { return height_; }
  // Changes the size of the buffer; its picture is gone, so the next frame must be full.
  void Resize(int width, int height);

  TextureId CreateTexture(const PixelImage& image) override;
  void DestroyTexture(TextureId texture) override;
  void BeginFrame(Color clear) override;
  bool keepsPicture() const override { return true; }
  void BeginArea(Color clear, const PixelBox& area) override;
  // Clips to the area without clearing it: the quad that covers it writes every pixel anyway.
  void BeginCoveredArea(Color clear, const PixelBox& area) override;
  bool keepsUnderlay() const override { return true; }
  void SaveUnderlay() override;
  void DrawOverUnderlay(Color color) override;
  void DrawQuads(TextureId texture, std::span<const ScreenQuad> quads) override;
  std::optional<PixelImage> ReadPixels() override;
  // Ends the frame: the rectangles drawn since the last Present become presentedBoxes().
  void Present() override;

  const uint8_t* pixels() const { return pixels_.data(); }
  // The rectangles the last presented frame changed (the whole buffer after BeginFrame).
  const std::vector<PixelBox>& presentedBoxes() const { return presented_; }

 private:
  struct Texture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
  };
  // Row y of the buffer as 32-bit pixels (each one's bytes in RGBA order).
  uint32_t* Row(int y) { return reinterpret_cast<uint32_t*>(&pixels_[size_t(y) * size_t(width_) * 4]); }
  void FillRect(const ScreenQuad& quad);
  void DrawTexturedRect(const Texture& texture, const ScreenQuad& quad);
  void DrawTriangle(const Texture* texture, const ScreenQuad& quad, int a, int b, int c);

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  // The picture under a fade's sheet (see Renderer::SaveUnderlay); empty until one is saved.
  std::vector<uint8_t> underlay_;
  PixelBox clip_;
  std::vector<PixelBox> drawn_;
  std::vector<PixelBox> presented_;
  std::unordered_map<TextureId, Texture> textures_;
  // The texel column of each pixel column of the textured rectangle being drawn; kept from one
  // rectangle to the next for its memory.
  std::vector<int> columns_;
  // Ids are never reused, so a new label never looks like the old one it replaced.
  TextureId next_ = 1;
};

}  // namespace engine
