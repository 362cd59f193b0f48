#include "engine/render/desktop/SdlRenderer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/core/Log.h"
#include "engine/render/PixelMath.h"
#include "engine/sdl/SdlApi.h"

namespace engine {
namespace {

using pixelmath::BlendAlpha;
using pixelmath::BlendChannel;
using pixelmath::BlendRow;
using pixelmath::Div255;
using pixelmath::FillRow;
using pixelmath::IsAxisAligned;
using pixelmath::ToByte;

// The alpha bytes of two RGBA texels read as one little-endian 64-bit word.
static_assert(std::endian::native == std::endian::little, "texels are read as little-endian words");
constexpr uint64_t kAlphaOfTwoTexels = 0xFF000000FF000000ull;

// Hands `draw` the longest runs of consecutive quads on which `test` gives the same answer, in
// order, with that answer: the quads one way draws go there and the others the other way,
// while the batch keeps its order.
template <class Test, class Draw>
void ForEachRun(std::span<const ScreenQuad> quads, const Test& test, const Draw& draw) {
  size_t start = 0;
  while (start < quads.size()) {
    const bool answer = test(quads[start]);
    size_t end = start + 1;
    while (end < quads.size() && test(quads[end]) == answer) ++end;
    draw(quads.subspan(start, end - start), answer);
    start = end;
  }
}

// Which byte of a 32-bit pixel holds which channel, when every channel, alpha included, fills
// one whole byte (ARGB8888, RGBA8888, ABGR8888, BGRA8888): shift of red, green, blue, alpha. A
// window's surface often has no alpha (RGB888: the top byte is unused); alpha then goes into
// the unused byte, where it changes nothing on screen.
std::optional<std::array<int, 4>> ByteChannels(const SDL_PixelFormat* format) {
  Uint32 alphaMask = format->Amask;
  if (alphaMask == 0) alphaMask = ~(format->Rmask | format->Gmask | format->Bmask);
  std::array<Uint32, 4> masks{format->Rmask, format->Gmask, format->Bmask, alphaMask};
  std::array<int, 4> shifts{};
  Uint32 all = 0;
  for (int c = 0; c < 4; ++c) {
    int shift = -1;
    for (int s = 0; s < 32; s += 8)
      if (masks[size_t(c)] == (0xFFu << s)) shift = s;
    if (shift < 0) return std::nullopt;
    shifts[size_t(c)] = shift;
    all |= masks[size_t(c)];
  }
  if (all != 0xFFFFFFFFu) return std::nullopt;
  return shifts;
}

// Straight alpha of one colour over a rectangle of 32-bit pixels, as SDL_BLENDMODE_BLEND does,
// whichever byte of a pixel holds which channel.
void BlendRect(uint8_t* pixels, int pitch, int x0, int y0, int x1, int y1, const std::array<int, 4>& shifts,
               const std::array<Uint8, 4>& rgba) {
  std::array<uint32_t, 4> bytes{};
  for (size_t c = 0; c < 4; ++c) bytes[size_t(shifts[c] / 8)] = c == 3 ? 255 : rgba[c];
  for (int y = y0; y < y1; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(pitch)) + x0;
    BlendRow(row, row, x1 - x0, bytes, rgba[3]);
  }
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target, SDL_Window* window)
    : renderer_(renderer), target_(target), window_(window) {
  assert(renderer_);
  if (window_) target_ = Sdl().SDL_GetWindowSurface(window_);
  assert(!target_ || target_->format->BytesPerPixel == 4);
  if (target_) clip_ = {0, 0, target_->w, target_->h};
  Sdl().SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
  for (auto& [id, texture] : textures_)
    if (texture.sdl) Sdl().SDL_DestroyTexture(texture.sdl);
}

int SdlRenderer::width() const {
  int w = 0, h = 0;
  Sdl().SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int SdlRenderer::height() const {
  int w = 0, h = 0;
  Sdl().SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

TextureId SdlRenderer::CreateTexture(const PixelImage& image) {
  Texture texture;
  if (keepsPicture()) {
    // Drawn straight from these pixels; SDL gets its texture only if a quad needs it.
    texture.pixels = image;
  } else {
    texture.sdl = MakeSdlTexture(image);
    if (!texture.sdl) return 0;
  }
  TextureId id = next_++;
  textures_[id] = std::move(texture);
  return id;
}

SDL_Texture* SdlRenderer::MakeSdlTexture(const PixelImage& image) {
  SDL_Texture* texture = Sdl().SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                                 image.width(), image.height());
  if (!texture) {
    Log::Error(std::string("SdlRenderer: cannot create a texture: ") + Sdl().SDL_GetError());
    return nullptr;
  }
  Sdl().SDL_UpdateTexture(texture, nullptr, image.data(), image.width() * 4);
  Sdl().SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

void SdlRenderer::DestroyTexture(TextureId texture) {
  auto it = textures_.find(texture);
  assert(it != textures_.end() && "texture destroyed twice or never created");
  if (it == textures_.end()) return;
  if (it->second.sdl) Sdl().SDL_DestroyTexture(it->second.sdl);
  textures_.erase(it);
}

void SdlRenderer::FetchWindowSurface() {
  if (!window_) return;
  // Valid until the window changes size; SDL then frees it and makes a new one here, the same
  // one its software renderer draws into.
  SDL_Surface* surface = Sdl().SDL_GetWindowSurface(window_);
  if (!surface || surface->format->BytesPerPixel != 4) {
    Log::Error(std::string("SdlRenderer: the window has no 32-bit surface: ") + Sdl().SDL_GetError());
    surface = nullptr;
  }
  target_ = surface;
}

void SdlRenderer::BeginFrame(Color clear) {
  FetchWindowSurface();
  presentRects_.clear();
  if (target_) clip_ = {0, 0, target_->w, target_->h};
  if (target_) presentRects_.push_back({0, 0, target_->w, target_->h});
  Sdl().SDL_RenderSetClipRect(renderer_, nullptr);
  Sdl().SDL_SetRenderDrawColor(renderer_, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), ToByte(clear.a));
  Sdl().SDL_RenderClear(renderer_);
}

void SdlRenderer::BeginArea(Color clear, const PixelBox& area) {
  assert(keepsPicture() && "only a surface keeps its picture");
  FetchWindowSurface();
  if (!target_) return;
  clip_ = {std::max(area.x0, 0), std::max(area.y0, 0), std::min(area.x1, target_->w),
           std::min(area.y1, target_->h)};
  if (clip_.empty()) clip_ = {};
  SDL_Rect rect{clip_.x0, clip_.y0, clip_.x1 - clip_.x0, clip_.y1 - clip_.y0};
  if (!clip_.empty()) presentRects_.push_back(rect);
  // SDL_RenderClear ignores the clip rectangle, so the area is cleared in the surface itself,
  // after whatever SDL still has queued has landed.
  Sdl().SDL_RenderFlush(renderer_);
  Sdl().SDL_RenderSetClipRect(renderer_, &rect);
  if (clip_.empty()) return;
  if (SDL_MUSTLOCK(target_)) Sdl().SDL_LockSurface(target_);
  Uint32 value =
      Sdl().SDL_MapRGBA(target_->format, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), ToByte(clear.a));
  for (int y = clip_.y0; y < clip_.y1; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(target_->pixels) +
                                          size_t(y) * size_t(target_->pitch));
    FillRow(row + clip_.x0, clip_.x1 - clip_.x0, value);
  }
  if (SDL_MUSTLOCK(target_)) Sdl().SDL_UnlockSurface(target_);
}

void SdlRenderer::DrawQuads(TextureId texture, std::span<const ScreenQuad> quads) {
  // An empty area: SDL would take an empty clip rectangle for none at all.
  if (quads.empty() || (target_ && clip_.empty())) return;
  if (texture) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    DrawTextured(it->second, quads);
    return;
  }
  if (!target_) {
    DrawGeometry(nullptr, quads);
    return;
  }
  // Axis-aligned quads are filled directly and the others go to SDL, in runs that keep the
  // order. Which way a quad goes depends on it alone, never on its neighbours in the batch, so
  // a frame that redraws only a part of the picture draws each quad exactly as a full one.
  ForEachRun(quads, IsAxisAligned, [&](std::span<const ScreenQuad> run, bool aligned) {
    if (aligned)
      FillDirect(run);
    else
      DrawGeometry(nullptr, run);
  });
}

void SdlRenderer::DrawTextured(Texture& texture, std::span<const ScreenQuad> quads) {
  const auto byteChannels = target_ && !texture.pixels.empty() ? ByteChannels(target_->format) : std::nullopt;
  // A label is rasterised at the size it is shown, so its quad nearly always maps the texture
  // one texel to one pixel: such quads are blended straight into the surface, and the others
  // (scaled, rotated, a part of a sheet) go to SDL, in runs that keep the order. As for fills,
  // the way depends on the quad alone.
  auto direct = [&](const ScreenQuad& q) { return byteChannels && IsPixelExact(q, texture.pixels); };
  ForEachRun(quads, direct, [&](std::span<const ScreenQuad> run, bool exact) {
    if (exact) {
      BlitDirect(texture.pixels, run, *byteChannels);
    } else {
      if (!texture.sdl) texture.sdl = MakeSdlTexture(texture.pixels);
      if (texture.sdl) DrawGeometry(texture.sdl, run);
    }
  });
}

bool SdlRenderer::IsPixelExact(const ScreenQuad& q, const PixelImage& pixels) {
  if (!IsAxisAligned(q) || q.corners[0].x > q.corners[1].x || q.corners[0].y > q.corners[3].y) return false;
  const ScreenVertex& tl = q.corners[0];
  const ScreenVertex& br = q.corners[2];
  if (tl.u != 0 || tl.v != 0 || br.u != 1 || br.v != 1 || q.corners[1].u != 1 || q.corners[1].v != 0 ||
      q.corners[3].u != 0 || q.corners[3].v != 1)
    return false;
  // The same rounding as the SDL path gives its vertices.
  return std::round(br.x) - std::round(tl.x) == float(pixels.width()) &&
         std::round(br.y) - std::round(tl.y) == float(pixels.height());
}

void SdlRenderer::BlitDirect(const PixelImage& pixels, std::span<const ScreenQuad> quads,
                             const std::array<int, 4>& shifts) {
  // Whatever SDL has queued must land first, or the labels would end up beneath it.
  Sdl().SDL_RenderFlush(renderer_);
  SDL_Surface* surface = target_;
  if (SDL_MUSTLOCK(surface)) Sdl().SDL_LockSurface(surface);
  auto* base = static_cast<uint8_t*>(surface->pixels);
  for (const ScreenQuad& q : quads) {
    const int left = int(std::round(q.corners[0].x)), top = int(std::round(q.corners[0].y));
    const int x0 = std::max(left, clip_.x0), x1 = std::min(left + pixels.width(), clip_.x1);
    const int y0 = std::max(top, clip_.y0), y1 = std::min(top + pixels.height(), clip_.y1);
    if (x0 >= x1 || y0 >= y1) continue;
    const uint32_t tint[4] = {ToByte(q.color.r), ToByte(q.color.g), ToByte(q.color.b), ToByte(q.color.a)};
    if (tint[3] == 0) continue;
    for (int y = y0; y < y1; ++y) {
      const uint8_t* src = pixels.PixelAt(x0 - left, y - top);
      auto* row = reinterpret_cast<uint32_t*>(base + size_t(y) * size_t(surface->pitch));
      for (int x = x0; x < x1; ++x, src += 4) {
        // Most of a label's box is empty: four transparent texels in a row are passed at once.
        if (x + 4 <= x1) {
          uint64_t first, second;
          std::memcpy(&first, src, 8);
          std::memcpy(&second, src + 8, 8);
          if (((first | second) & kAlphaOfTwoTexels) == 0) {
            x += 3, src += 12;
            continue;
          }
        }
        // Colour and alpha modulated by the tint, then straight alpha over the destination, as
        // SDL_BLENDMODE_BLEND does.
        const uint32_t a = Div255(src[3] * tint[3] + 127);
        if (a == 0) continue;
        uint32_t& out = row[x];
        if (a == 255) {
          // Covers the destination: what the blend below gives, without reading it.
          uint32_t result = 255u << shifts[3];
          for (int c = 0; c < 3; ++c) result |= Div255(src[c] * tint[c] + 127) << shifts[size_t(c)];
          out = result;
          continue;
        }
        uint32_t result = 0;
        for (int c = 0; c < 3; ++c) {
          const uint32_t s = Div255(src[c] * tint[c] + 127);
          const uint32_t d = (out >> shifts[size_t(c)]) & 0xFF;
          result |= BlendChannel(s, d, a) << shifts[size_t(c)];
        }
        result |= BlendAlpha(a, (out >> shifts[3]) & 0xFF) << shifts[3];
        out = result;
      }
    }
  }
  if (SDL_MUSTLOCK(surface)) Sdl().SDL_UnlockSurface(surface);
}

void SdlRenderer::DrawGeometry(SDL_Texture* sdlTexture, std::span<const ScreenQuad> quads) {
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
    int base = int(q * 4);
    int* index = &indices_[q * 6];
    index[0] = base;
    index[1] = base + 1;
    index[2] = base + 2;
    index[3] = base;
    index[4] = base + 2;
    index[5] = base + 3;
  }
  if (Sdl().SDL_RenderGeometry(renderer_, sdlTexture, vertices_.data(), int(vertices_.size()),
                               indices_.data(), int(indices_.size())) != 0)
    Log::Error(std::string("SdlRenderer: drawing failed: ") + Sdl().SDL_GetError());
}

void SdlRenderer::FillDirect(std::span<const ScreenQuad> quads) {
  // Whatever SDL has queued must land first, or the fills would end up beneath it.
  Sdl().SDL_RenderFlush(renderer_);
  SDL_Surface* surface = target_;
  if (SDL_MUSTLOCK(surface)) Sdl().SDL_LockSurface(surface);
  const SDL_PixelFormat* format = surface->format;
  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  const auto byteChannels = ByteChannels(format);
  for (const ScreenQuad& q : quads) {
    int x0 = int(std::round(std::min(q.corners[0].x, q.corners[1].x)));
    int x1 = int(std::round(std::max(q.corners[0].x, q.corners[1].x)));
    int y0 = int(std::round(std::min(q.corners[0].y, q.corners[3].y)));
    int y1 = int(std::round(std::max(q.corners[0].y, q.corners[3].y)));
    x0 = std::max(x0, clip_.x0), y0 = std::max(y0, clip_.y0);
    x1 = std::min(x1, clip_.x1), y1 = std::min(y1, clip_.y1);
    if (x0 >= x1 || y0 >= y1) continue;
    Uint8 r = ToByte(q.color.r), g = ToByte(q.color.g), b = ToByte(q.color.b), a = ToByte(q.color.a);
    if (a == 0) continue;
    if (a == 255) {
      Uint32 value = Sdl().SDL_MapRGBA(format, r, g, b, 255);
      for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<Uint32*>(pixels + size_t(y) * size_t(surface->pitch));
        FillRow(row + x0, x1 - x0, value);
      }
      continue;
    }
    if (byteChannels) {
      BlendRect(pixels, surface->pitch, x0, y0, x1, y1, *byteChannels, {r, g, b, a});
      continue;
    }
    // Straight alpha over the destination, as SDL_BLENDMODE_BLEND does.
    for (int y = y0; y < y1; ++y) {
      auto* row = reinterpret_cast<Uint32*>(pixels + size_t(y) * size_t(surface->pitch));
      for (int x = x0; x < x1; ++x) {
        Uint8 dr, dg, db, da;
        Sdl().SDL_GetRGBA(row[x], format, &dr, &dg, &db, &da);
        auto mix = [a](Uint8 src, Uint8 dst) { return Uint8(BlendChannel(src, dst, a)); };
        row[x] = Sdl().SDL_MapRGBA(format, mix(r, dr), mix(g, dg), mix(b, db), Uint8(BlendAlpha(a, da)));
      }
    }
  }
  if (SDL_MUSTLOCK(surface)) Sdl().SDL_UnlockSurface(surface);
}

std::optional<PixelImage> SdlRenderer::ReadPixels() {
  PixelImage image(width(), height());
  if (image.empty()) return std::nullopt;
  if (target_) {
    // Straight from the surface: the clip rectangle of a partly redrawn frame has no say here.
    Sdl().SDL_RenderFlush(renderer_);
    if (SDL_MUSTLOCK(target_)) Sdl().SDL_LockSurface(target_);
    int failed =
        Sdl().SDL_ConvertPixels(target_->w, target_->h, target_->format->format, target_->pixels,
                                target_->pitch, SDL_PIXELFORMAT_RGBA32, image.data(), image.width() * 4);
    if (SDL_MUSTLOCK(target_)) Sdl().SDL_UnlockSurface(target_);
    if (failed == 0 && image.width() == target_->w && image.height() == target_->h) return image;
  }
  if (Sdl().SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.data(),
                                 image.width() * 4) != 0) {
    Log::Error(std::string("SdlRenderer: cannot read the frame back: ") + Sdl().SDL_GetError());
    return std::nullopt;
  }
  return image;
}

bool SdlRenderer::ShowKeptPicture() {
  // A surface SDL made anew after a resize holds no picture yet; the resize redraws in full.
  // The new surface may well be at the old one's address, so the size the picture was drawn at
  // decides: showing a new, black surface would blank the window until the next frame.
  if (!window_ || !target_) return false;
  int width = 0, height = 0;
  Sdl().SDL_GetWindowSize(window_, &width, &height);
  if (width != presentedWidth_ || height != presentedHeight_) return false;
  if (Sdl().SDL_GetWindowSurface(window_) != target_) return false;
  return Sdl().SDL_UpdateWindowSurface(window_) == 0;
}

void SdlRenderer::Present() {
  if (!window_) {
    // The rectangles are only for a window; without one they must still go, or a long run of
    // partly redrawn frames would keep every one of them until exit.
    presentRects_.clear();
    Sdl().SDL_RenderPresent(renderer_);
    return;
  }
  // Only the redrawn rectangles go to the window; the rest of it already shows the same pixels.
  Sdl().SDL_RenderFlush(renderer_);
  if (presentRects_.empty()) return;
  const int shown =
      Sdl().SDL_UpdateWindowSurfaceRects(window_, presentRects_.data(), int(presentRects_.size()));
  presentRects_.clear();
  if (target_) presentedWidth_ = target_->w, presentedHeight_ = target_->h;
  if (shown != 0) Log::Error(std::string("SdlRenderer: cannot show the frame: ") + Sdl().SDL_GetError());
}

}  // namespace engine
