/*
 * Draws batches of coloured or textured quads through an SDL_Renderer and reads the frame back as
 * RGBA pixels. A batch names its texture by an id from CreateTexture, or passes 0 for plain
 * colour. It becomes one indexed triangle list for SDL, except that plain axis-aligned batches on
 * a known surface are written straight into its pixels. Both ways round positions to whole pixels
 * and blend straight alpha. A frame runs BeginFrame, DrawQuads, then Present.
 */
#include "engine/render/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

Uint8 ToByte(float channel) { return Uint8(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target) : renderer_(renderer), target_(target) {
  // FillDirect steps through the surface as Uint32 values, so each pixel must take four bytes.
  assert(!target_ || target_->format->BytesPerPixel == 4);
  assert(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
  // SDL textures belong to their renderer, so renderer_ must still be alive here.
  for (auto& [id, texture] : textures_) SDL_DestroyTexture(texture);
}

int SdlRenderer::width() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int SdlRenderer::height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

TextureId SdlRenderer::CreateTexture(const PixelImage& image) {
  SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           image.width(), image.height());
  if (!texture) {
    Log::Error(std::string("SdlRenderer: cannot create a texture: ") + SDL_GetError());
    return 0;
  }
  SDL_UpdateTexture(texture, nullptr, image.data(), image.width() * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  TextureId id = next_++;
  textures_[id] = texture;
  return id;
}

void SdlRenderer::DestroyTexture(TextureId texture) {
  auto it = textures_.find(texture);
  assert(it != textures_.end() && "texture destroyed twice or never created");
  if (it == textures_.end()) return;
  SDL_DestroyTexture(it->second);
  textures_.erase(it);
}

void SdlRenderer::BeginFrame(Color clear) {
  SDL_SetRenderDrawColor(renderer_, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), ToByte(clear.a));
  SDL_RenderClear(renderer_);
}

void SdlRenderer::DrawQuads(TextureId texture, std::span<const ScreenQuad> quads) {
  if (quads.empty()) return;
  SDL_Texture* sdlTexture = nullptr;
  if (texture) {
    auto it = textures_.find(texture);
    // An unknown id draws nothing instead of falling through to a plain coloured box.
    if (it == textures_.end()) return;
    sdlTexture = it->second;
  }
  // FillDirect takes a batch whole or refuses it before touching a pixel, so after a refusal
  // everything can be drawn below without blending twice.
  if (!sdlTexture && target_ && FillDirect(quads)) return;
  vertices_.resize(quads.size() * 4);
  indices_.resize(quads.size() * 6);
  for (size_t q = 0; q < quads.size(); ++q) {
    const ScreenQuad& quad = quads[q];
    SDL_Color color{ToByte(quad.color.r), ToByte(quad.color.g), ToByte(quad.color.b), ToByte(quad.color.a)};
    for (int c = 0; c < 4; ++c) {
      const ScreenVertex& v = quad.corners[c];
      // SDL's software rasteriser truncates vertex positions, so an edge computed as 399.99998
      // would lose a whole column. Snapping to the nearest pixel keeps edges where they belong,
      // and neighbouring quads, whose shared edges snap alike, still meet without a gap.
      vertices_[q * 4 + c] =
          SDL_Vertex{SDL_FPoint{std::round(v.x), std::round(v.y)}, color, SDL_FPoint{v.u, v.v}};
    }
    // Triangles 0-1-2 and 0-2-3 share a diagonal; for the second quad base is 4, giving 4, 5, 6
    // and 4, 6, 7.
    int base = int(q * 4);
    int* index = &indices_[q * 6];
    index[0] = base;
    index[1] = base + 1;
    index[2] = base + 2;
    index[3] = base;
    index[4] = base + 2;
    index[5] = base + 3;
  }
  if (SDL_RenderGeometry(renderer_, sdlTexture, vertices_.data(), int(vertices_.size()), indices_.data(),
                         int(indices_.size())) != 0)
    Log::Error(std::string("SdlRenderer: drawing failed: ") + SDL_GetError());
}

bool SdlRenderer::FillDirect(std::span<const ScreenQuad> quads) {
  for (const ScreenQuad& q : quads)
    if (q.corners[0].y != q.corners[1].y || q.corners[1].x != q.corners[2].x ||
        q.corners[2].y != q.corners[3].y || q.corners[3].x != q.corners[0].x)
      return false;
  // Whatever SDL has queued must land first, or the fills would end up beneath it.
  SDL_RenderFlush(renderer_);
  SDL_Surface* surface = target_;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  const SDL_PixelFormat* format = surface->format;
  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  for (const ScreenQuad& q : quads) {
    // min and max allow for mirrored quads, and the rounding matches the vertices in DrawQuads.
    // The far edge is exclusive: 10.4 to 20.6 gives x0 = 10 and x1 = 21, eleven columns.
    int x0 = int(std::round(std::min(q.corners[0].x, q.corners[1].x)));
    int x1 = int(std::round(std::max(q.corners[0].x, q.corners[1].x)));
    int y0 = int(std::round(std::min(q.corners[0].y, q.corners[3].y)));
    int y1 = int(std::round(std::max(q.corners[0].y, q.corners[3].y)));
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, surface->w), y1 = std::min(y1, surface->h);
    if (x0 >= x1 || y0 >= y1) continue;
    Uint8 r = ToByte(q.color.r), g = ToByte(q.color.g), b = ToByte(q.color.b), a = ToByte(q.color.a);
    if (a == 0) continue;
    if (a == 255) {
      // An opaque colour replaces the destination, so one mapped value serves every row and
      // nothing is read back.
      Uint32 value = SDL_MapRGBA(format, r, g, b, 255);
      for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<Uint32*>(pixels + size_t(y) * size_t(surface->pitch));
        std::fill(row + x0, row + x1, value);
      }
      continue;
    }
    // Straight alpha over the destination, as SDL_BLENDMODE_BLEND does.
    for (int y = y0; y < y1; ++y) {
      auto* row = reinterpret_cast<Uint32*>(pixels + size_t(y) * size_t(surface->pitch));
      for (int x = x0; x < x1; ++x) {
        Uint8 dr, dg, db, da;
        SDL_GetRGBA(row[x], format, &dr, &dg, &db, &da);
        // The 127 rounds the division to nearest: 200 over 100 at alpha 128 is (25600 + 12700 +
        // 127) / 255 = 150.
        auto mix = [a](Uint8 src, Uint8 dst) { return Uint8((src * a + dst * (255 - a) + 127) / 255); };
        // An opaque destination stays opaque: with a = 128 and da = 255 the alpha is 128 + 127 =
        // 255.
        row[x] =
            SDL_MapRGBA(format, mix(r, dr), mix(g, dg), mix(b, db), Uint8(a + (da * (255 - a) + 127) / 255));
      }
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return true;
}

std::optional<PixelImage> SdlRenderer::ReadPixels() {
  PixelImage image(width(), height());
  if (image.empty()) return std::nullopt;
  // SDL converts from the target's own format, so callers get RGBA byte order whatever the surface
  // holds.
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.data(), image.width() * 4) !=
      0) {
    Log::Error(std::string("SdlRenderer: cannot read the frame back: ") + SDL_GetError());
    return std::nullopt;
  }
  return image;
}

void SdlRenderer::Present() { SDL_RenderPresent(renderer_); }

}  // namespace engine
