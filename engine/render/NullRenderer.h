#pragma once

#include <map>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// A renderer that draws nothing and remembers what it was asked to draw, for tests that run
// without any graphics library. Textures keep their size so that tests can tell labels apart.
class NullRenderer : public Renderer {
 public:
  struct Batch {
    TextureId texture;
    std::vector<ScreenQuad> quads;
  };

  NullRenderer(int width, int height) : width_(width), height_(height) {}

  int width() const override { return width_; }
  int height() const override { return height_; }
  void Resize(int width, int height) {
    width_ = width;
    height_ = height;
  }

  TextureId CreateTexture(const PixelImage& image) override;
  void DestroyTexture(TextureId texture) override;
  void BeginFrame(Color clear) override;
  void DrawQuads(TextureId texture, std::span<const ScreenQuad> quads) override;
  std::optional<PixelImage> ReadPixels() override { return std::nullopt; }
  void Present() override { ++presented_; }

  // The batches of the last frame begun.
  const std::vector<Batch>& lastFrame() const { return frame_; }
  int presentedFrames() const { return presented_; }
  size_t liveTextures() const { return textures_.size(); }

 private:
  int width_;
  int height_;
  std::vector<Batch> frame_;
  std::map<TextureId, Vec2> textures_;
  TextureId next_ = 1;
  int presented_ = 0;
};

}  // namespace engine
