/*
 * Draws coloured and textured quads on the CPU into one RGBA byte buffer. BeginFrame, BeginArea
 * and BeginCoveredArea set clip_ and note the box in drawn_; DrawQuads then writes only inside
 * clip_, and Present turns drawn_ into the presented boxes. Axis-aligned quads are handled row by
 * row, while other quads are split into two triangles tested pixel by pixel. DrawOverUnderlay
 * works without quads: it rebuilds the whole picture from the copy that SaveUnderlay took.
 */
#include "engine/render/software/SoftwareRenderer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "engine/render/PixelMath.h"

namespace engine {
namespace {

using pixelmath::BlendAlpha;
using pixelmath::BlendChannel;
using pixelmath::Div255;
using pixelmath::FillRow;
using pixelmath::IsAxisAligned;
using pixelmath::ToByte;

// Straight alpha of one source pixel over one RGBA destination pixel.
inline void BlendPixel(uint8_t* p, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  p[0] = uint8_t(BlendChannel(r, p[0], a));
  p[1] = uint8_t(BlendChannel(g, p[1], a));
  p[2] = uint8_t(BlendChannel(b, p[2], a));
  p[3] = uint8_t(BlendAlpha(a, p[3]));
}

// An RGBA pixel as the 32-bit word that holds its bytes in memory order.
uint32_t PixelWord(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  const uint8_t bytes[4] = {r, g, b, a};
  uint32_t word;
  // Copying the bytes keeps R first in memory on either byte order; building the word with shifts
  // would tie it to one.
  std::memcpy(&word, bytes, 4);
  return word;
}

// The pixel rows and columns a rectangle of float corners covers: edges are rounded to the
// nearest pixel, so that quads sharing an edge meet without a gap or an overlap.
PixelBox RoundedBox(float xa, float xb, float ya, float yb) {
  // The far edges are exclusive: x from 10.4 to 12.6 gives 10 and 13, so columns 10, 11 and 12,
  // and a neighbour starting at 12.6 begins at 13. Taking min and max accepts mirrored quads.
  return {int(std::lround(std::min(xa, xb))), int(std::lround(std::min(ya, yb))),
          int(std::lround(std::max(xa, xb))), int(std::lround(std::max(ya, yb)))};
}

PixelBox Intersect(const PixelBox& a, const PixelBox& b) {
  // Boxes that miss each other come out reversed, such as x from 20 to 10, and are replaced by a
  // default box.
  PixelBox r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  return r.empty() ? PixelBox{} : r;
}

}  // namespace

SoftwareRenderer::SoftwareRenderer(int width, int height) { Resize(width, height); }

// Textures survive, but the saved underlay has the old size and is dropped, so a new one must be
// saved before DrawOverUnderlay.
void SoftwareRenderer::Resize(int width, int height) {
  assert(width > 0 && height > 0);
  width_ = width;
  height_ = height;
  pixels_.assign(size_t(width) * size_t(height) * 4, 0);
  underlay_.clear();
  clip_ = {0, 0, width_, height_};
  drawn_.clear();
  drawn_.push_back(clip_);
}

// Copies the pixels, so the image may go away afterwards. Ids start at 1 because DrawQuads takes 0
// as "no texture".
TextureId SoftwareRenderer::CreateTexture(const PixelImage& image) {
  Texture texture{image.width(), image.height(), {}};
  texture.rgba.assign(image.data(), image.data() + size_t(image.width()) * size_t(image.height()) * 4);
  const TextureId id = next_++;
  textures_.emplace(id, std::move(texture));
  return id;
}

void SoftwareRenderer::DestroyTexture(TextureId texture) {
  [[maybe_unused]] const size_t erased = textures_.erase(texture);
  assert(erased == 1 && "texture destroyed twice or never created");
}

void SoftwareRenderer::BeginFrame(Color clear) {
  clip_ = {0, 0, width_, height_};
  // Boxes noted earlier are dropped, since BeginArea now adds the whole buffer, which contains
  // them.
  drawn_.clear();
  BeginArea(clear, clip_);
}

void SoftwareRenderer::BeginArea(Color clear, const PixelBox& area) {
  clip_ = Intersect(area, {0, 0, width_, height_});
  // An area outside the buffer leaves clip_ empty, so the quads that follow draw nothing, and no
  // box is noted.
  if (clip_.empty()) return;
  drawn_.push_back(clip_);
  // The clear colour replaces the old pixels, alpha included; it is not blended over them.
  const uint32_t value = PixelWord(ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), ToByte(clear.a));
  for (int y = clip_.y0; y < clip_.y1; ++y) FillRow(Row(y) + clip_.x0, clip_.x1 - clip_.x0, value);
}

void SoftwareRenderer::BeginCoveredArea(Color clear, const PixelBox& area) {
  (void)clear;
  // Pixels that the following quads leave untouched keep the previous picture, yet are still
  // presented as part of the box.
  clip_ = Intersect(area, {0, 0, width_, height_});
  if (!clip_.empty()) drawn_.push_back(clip_);
}

void SoftwareRenderer::SaveUnderlay() { underlay_ = pixels_; }

// Blends from the saved copy and not from the current pixels, so repeated calls during a fade do
// not add up: two calls at alpha 0.5 give the same picture as one.
void SoftwareRenderer::DrawOverUnderlay(Color color) {
  assert(underlay_.size() == pixels_.size() && "no underlay saved for this size");
  // Without asserts, a missing underlay leaves the picture, clip_ and drawn_ as they were.
  if (underlay_.size() != pixels_.size()) return;
  // The whole picture changes, so the whole of it is what this frame presents.
  clip_ = {0, 0, width_, height_};
  drawn_.assign(1, clip_);
  const uint32_t a = ToByte(color.a);
  // A fully transparent sheet still needs the copy, because pixels_ may hold the sheet of an
  // earlier call.
  if (a == 0) {
    pixels_ = underlay_;
    return;
  }
  const auto* source = reinterpret_cast<const uint32_t*>(underlay_.data());
  auto* destination = reinterpret_cast<uint32_t*>(pixels_.data());
  // Rows have no padding between them, so the whole buffer can be blended as one long row.
  pixelmath::BlendRow(source, destination, width_ * height_,
                      {ToByte(color.r), ToByte(color.g), ToByte(color.b), 255}, a);
}

// Quads add nothing to drawn_ themselves: the area they change must have been begun first, or it
// is not among the presented boxes.
void SoftwareRenderer::DrawQuads(TextureId texture, std::span<const ScreenQuad> quads) {
  if (clip_.empty()) return;
  const Texture* image = nullptr;
  if (texture) {
    auto it = textures_.find(texture);
    // An unknown id draws nothing, rather than falling back to plain colour.
    if (it == textures_.end()) return;
    image = &it->second;
  }
  for (const ScreenQuad& quad : quads) {
    if (IsAxisAligned(quad)) {
      if (image)
        DrawTexturedRect(*image, quad);
      else
        FillRect(quad);
    } else {
      // Both triangles contain the diagonal from corner 0 to corner 2; DrawTriangle relies on this
      // order to share its pixels out.
      DrawTriangle(image, quad, 0, 1, 2);
      DrawTriangle(image, quad, 0, 2, 3);
    }
  }
}

void SoftwareRenderer::FillRect(const ScreenQuad& q) {
  const PixelBox box =
      Intersect(RoundedBox(q.corners[0].x, q.corners[1].x, q.corners[0].y, q.corners[3].y), clip_);
  const uint32_t r = ToByte(q.color.r), g = ToByte(q.color.g), b = ToByte(q.color.b), a = ToByte(q.color.a);
  if (box.empty() || a == 0) return;
  // An opaque colour hides what is below, so the rows are written without reading them.
  if (a == 255) {
    const uint32_t value = PixelWord(uint8_t(r), uint8_t(g), uint8_t(b), 255);
    for (int y = box.y0; y < box.y1; ++y) FillRow(Row(y) + box.x0, box.x1 - box.x0, value);
    return;
  }
  for (int y = box.y0; y < box.y1; ++y) {
    uint32_t* row = Row(y) + box.x0;
    pixelmath::BlendRow(row, row, box.x1 - box.x0, {r, g, b, 255}, a);
  }
}

void SoftwareRenderer::DrawTexturedRect(const Texture& texture, const ScreenQuad& q) {
  const ScreenVertex& tl = q.corners[0];
  const ScreenVertex& br = q.corners[2];
  // Texel steps are measured from the unclipped box, so redrawing only a part picks the same
  // texels as drawing the whole quad. A non-empty clipped box also means that the divisions by the
  // full size below are never by zero.
  const PixelBox full = RoundedBox(tl.x, br.x, tl.y, br.y);
  const PixelBox box = Intersect(full, clip_);
  if (box.empty() || texture.width <= 0 || texture.height <= 0) return;
  const uint32_t cr = ToByte(q.color.r), cg = ToByte(q.color.g), cb = ToByte(q.color.b),
                 ca = ToByte(q.color.a);
  if (ca == 0) return;
  // Texture coordinates run from the first corner to the third whichever way the quad faces;
  // each pixel takes the texel under its centre.
  const bool flipX = tl.x > br.x, flipY = tl.y > br.y;
  const float u0 = flipX ? br.u : tl.u, u1 = flipX ? tl.u : br.u;
  const float v0 = flipY ? br.v : tl.v, v1 = flipY ? tl.v : br.v;
  const float du = (u1 - u0) * float(texture.width) / float(full.x1 - full.x0);
  const float dv = (v1 - v0) * float(texture.height) / float(full.y1 - full.y0);
  std::vector<int>& columns = columns_;
  columns.resize(size_t(box.x1 - box.x0));
  for (int x = box.x0; x < box.x1; ++x) {
    // With a texture 4 texels wide, u from 0 to 1 and a box 8 pixels wide, du is 0.5, and pixel 3
    // takes floor(3.5 * 0.5) = 1. The clamp catches coordinates beyond the texture's edge. The
    // columns are worked out once and serve every row.
    const int t = int(std::floor(u0 * float(texture.width) + (float(x - full.x0) + 0.5f) * du));
    columns[size_t(x - box.x0)] = std::clamp(t, 0, texture.width - 1);
  }
  const bool plain = cr == 255 && cg == 255 && cb == 255 && ca == 255;
  for (int y = box.y0; y < box.y1; ++y) {
    const int ty = std::clamp(int(std::floor(v0 * float(texture.height) + (float(y - full.y0) + 0.5f) * dv)),
                              0, texture.height - 1);
    const uint8_t* row = &texture.rgba[size_t(ty) * size_t(texture.width) * 4];
    uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(box.x0)) * 4];
    for (size_t i = 0; i < columns.size(); ++i, p += 4) {
      const uint8_t* t = row + size_t(columns[i]) * 4;
      uint32_t a = plain ? t[3] : Div255(t[3] * ca);
      if (a == 0) continue;
      uint32_t r = plain ? t[0] : Div255(t[0] * cr), g = plain ? t[1] : Div255(t[1] * cg),
               b = plain ? t[2] : Div255(t[2] * cb);
      if (a == 255) {
        p[0] = uint8_t(r), p[1] = uint8_t(g), p[2] = uint8_t(b), p[3] = 255;
      } else {
        BlendPixel(p, r, g, b, a);
      }
    }
  }
}

void SoftwareRenderer::DrawTriangle(const Texture* texture, const ScreenQuad& q, int ia, int ib, int ic) {
  const ScreenVertex& a = q.corners[ia];
  const ScreenVertex& b = q.corners[ib];
  const ScreenVertex& c = q.corners[ic];
  // Twice the signed area; its sign tells which way the corners turn. Multiplying the edge values
  // by that sign makes them positive inside for both directions.
  const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (area == 0) return;
  PixelBox box{int(std::floor(std::min({a.x, b.x, c.x}))), int(std::floor(std::min({a.y, b.y, c.y}))),
               int(std::ceil(std::max({a.x, b.x, c.x}))), int(std::ceil(std::max({a.y, b.y, c.y})))};
  box = Intersect(box, clip_);
  if (box.empty()) return;
  const uint32_t cr = ToByte(q.color.r), cg = ToByte(q.color.g), cb = ToByte(q.color.b),
                 ca = ToByte(q.color.a);
  if (ca == 0) return;
  const float sign = area > 0 ? 1.0f : -1.0f;
  auto edge = [](const ScreenVertex& p, const ScreenVertex& r, float x, float y) {
    return (r.x - p.x) * (y - p.y) - (r.y - p.y) * (x - p.x);
  };
  for (int y = box.y0; y < box.y1; ++y) {
    const float py = float(y) + 0.5f;
    for (int x = box.x0; x < box.x1; ++x) {
      const float px = float(x) + 0.5f;
      // Weights of the corners; a pixel centre on the shared diagonal goes to one triangle only.
      const float wa = edge(b, c, px, py) * sign, wb = edge(c, a, px, py) * sign,
                  wc = edge(a, b, px, py) * sign;
      // In the first triangle (ib is 1) wb measures the distance from the diagonal, and a centre
      // exactly on it is left to the second one. Otherwise a translucent quad would be blended
      // twice there.
      if (wa < 0 || wb < 0 || wc < 0 || (ib == 1 && wb == 0)) continue;
      uint32_t r = cr, g = cg, bl = cb, al = ca;
      if (texture) {
        // The weights add up to the size of the area above, so dividing by the sum makes them
        // fractions that mix the corners' texture coordinates.
        const float sum = wa + wb + wc;
        const float u = (wa * a.u + wb * b.u + wc * c.u) / sum, v = (wa * a.v + wb * b.v + wc * c.v) / sum;
        const int tx = std::clamp(int(std::floor(u * float(texture->width))), 0, texture->width - 1);
        const int ty = std::clamp(int(std::floor(v * float(texture->height))), 0, texture->height - 1);
        const uint8_t* t = &texture->rgba[(size_t(ty) * size_t(texture->width) + size_t(tx)) * 4];
        r = Div255(t[0] * cr), g = Div255(t[1] * cg), bl = Div255(t[2] * cb), al = Div255(t[3] * ca);
      }
      if (al == 0) continue;
      BlendPixel(&pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4], r, g, bl, al);
    }
  }
}

std::optional<PixelImage> SoftwareRenderer::ReadPixels() {
  PixelImage image(width_, height_);
  std::memcpy(image.data(), pixels_.data(), pixels_.size());
  return image;
}

void SoftwareRenderer::Present() {
  presented_ = std::move(drawn_);
  // A moved-from vector has no promised contents, so it is emptied explicitly before the next
  // frame adds to it.
  drawn_.clear();
  clip_ = {0, 0, width_, height_};
}

}  // namespace engine
