#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/core/Math.h"
#include "engine/render/PixelImage.h"

namespace engine {

// Handle of a texture owned by a Renderer; 0 means "no texture" (a plain colour quad).
using TextureId = uint32_t;

// One corner of a quad in screen pixels (origin top-left, y down) with its texture coordinate.
struct ScreenVertex {
  float x = 0, y = 0;
  float u = 0, v = 0;
  friend bool operator==(const ScreenVertex&, const ScreenVertex&) = default;
};

// A quad drawn in a single colour (the texture, if any, is tinted by it). Corners go around
// the quad: top-left, top-right, bottom-right, bottom-left of the source rectangle.
struct ScreenQuad {
  ScreenVertex corners[4];
  Color color;
  friend bool operator==(const ScreenQuad&, const ScreenQuad&) = default;
};

// The drawing backend. A frame is BeginFrame, any number of DrawQuads, optionally ReadPixels,
// then Present. Read-back comes before Present because a window's back buffer is undefined
// once it has been shown.
class Renderer {
 public:
  virtual ~Renderer() = default;

  // Size of what is drawn on, in pixels.
  virtual int width() const = 0;
  virtual int height() const = 0;

  virtual TextureId CreateTexture(const PixelImage& image) = 0;
  virtual void DestroyTexture(TextureId texture) = 0;

  virtual void BeginFrame(Color clear) = 0;
  // Every quad of the batch uses the same texture; texture 0 draws plain colour.
  virtual void DrawQuads(TextureId texture, std::span<const ScreenQuad> quads) = 0;
  // The pixels drawn so far in this frame, or nothing if the backend cannot read them.
  virtual std::optional<PixelImage> ReadPixels() = 0;
  virtual void Present() = 0;
};

}  // namespace engine
