#pragma once

#include <cassert>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/core/Math.h"
#include "engine/core/PixelImage.h"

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

// A rectangle of whole pixels, [x0, x1) × [y0, y1), origin top-left.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  int64_t area() const { return empty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
  bool Intersects(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// The drawing backend. A frame is BeginFrame, any number of DrawQuads, optionally ReadPixels,
// then Present. Read-back comes before Present because a window's back buffer is undefined
// once it has been shown.
//
// A backend that keeps its picture from one frame to the next (keepsPicture) can also redraw
// part of it: instead of BeginFrame the frame starts on the kept picture, and each BeginArea
// clears one rectangle and clips the quads drawn after it to that rectangle.
class Renderer {
 public:
  virtual ~Renderer() = default;

  // Size of what is drawn on, in pixels.
  virtual int width() const = 0;
  virtual int height() const = 0;

  virtual TextureId CreateTexture(const PixelImage& image) = 0;
  virtual void DestroyTexture(TextureId texture) = 0;

  virtual void BeginFrame(Color clear) = 0;
  // True when the last frame's pixels are still there when the next frame begins (an
  // offscreen surface; not a window, whose back buffer is undefined after Present).
  virtual bool keepsPicture() const { return false; }
  // Only when keepsPicture(): clears `area` to `clear` and clips what is drawn next to it, until
  // the next BeginArea, BeginFrame or Present. The rest of the picture is left as it is.
  virtual void BeginArea(Color clear, const PixelBox& area) {
    (void)clear, (void)area;
    assert(false && "BeginArea on a renderer that does not keep its picture");
  }
  // Only when keepsPicture(): as BeginArea, for an area whose first quad covers all of it with
  // an opaque colour. A backend may leave the area's pixels as they are instead of clearing them,
  // since every one is drawn over; the default clears, which leaves the same picture.
  virtual void BeginCoveredArea(Color clear, const PixelBox& area) { BeginArea(clear, area); }

  // A backend that keeps its picture may also keep a second one, the underlay: what lies under a
  // translucent sheet over the whole screen (a fade to black), so that a frame in which only the
  // sheet's colour changed is one pass over the pixels instead of the scene drawn again.
  virtual bool keepsUnderlay() const { return false; }
  // Only when keepsUnderlay(): the picture drawn so far in this frame becomes the underlay.
  virtual void SaveUnderlay() { assert(false && "SaveUnderlay on a renderer without an underlay"); }
  // Only when keepsUnderlay() and one was saved since the last Resize: the whole picture becomes
  // the underlay with `color` blended over it, as a quad of that colour over the whole screen
  // would be (a clear colour leaves the underlay itself); what is drawn next is not clipped.
  virtual void DrawOverUnderlay(Color color) {
    (void)color;
    assert(false && "DrawOverUnderlay on a renderer without an underlay");
  }

  // Every quad of the batch uses the same texture; texture 0 draws plain colour.
  virtual void DrawQuads(TextureId texture, std::span<const ScreenQuad> quads) = 0;
  // The pixels drawn so far in this frame, or nothing if the backend cannot read them.
  virtual std::optional<PixelImage> ReadPixels() = 0;
  virtual void Present() = 0;
};

}  // namespace engine
