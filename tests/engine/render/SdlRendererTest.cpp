// SdlRenderer on a software surface: labels blended straight into the surface, on surfaces with
// and without an alpha byte, against the straight-alpha formula SDL's blending follows. The
// blend takes shortcuts over runs of transparent texels and over texels that cover the picture;
// every pixel must still be what the formula gives, wherever a run starts and ends.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/render/desktop/SdlRenderer.h"

namespace engine {
namespace {

// A quad of `w` × `h` pixels at (x, y) showing the whole texture.
ScreenQuad Quad(float x, float y, float w, float h, Color tint) {
  ScreenQuad q;
  q.corners[0] = {x, y, 0, 0};
  q.corners[1] = {x + w, y, 1, 0};
  q.corners[2] = {x + w, y + h, 1, 1};
  q.corners[3] = {x, y + h, 0, 1};
  q.color = tint;
  return q;
}

// One channel of straight alpha: src·a + dst·(1 − a), in bytes.
int Over(int src, int dst, int a) { return int(std::lround((src * a + dst * (255 - a)) / 255.0)); }

// A 32-bit surface of the given format and SDL's software renderer drawing into it.
struct SoftwareSurface {
  SoftwareSurface(int width, int height, Uint32 format)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format)),
        sdl(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr) {}
  ~SoftwareSurface() {
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
  }
  SoftwareSurface(const SoftwareSurface&) = delete;
  SoftwareSurface& operator=(const SoftwareSurface&) = delete;
  SDL_Surface* surface;
  SDL_Renderer* sdl;
};

TEST(SdlRendererTest, LabelsBlendOverThePictureOnSurfacesWithAndWithoutAlpha) {
  for (Uint32 format :
       {Uint32(SDL_PIXELFORMAT_ARGB8888), Uint32(SDL_PIXELFORMAT_RGB888), Uint32(SDL_PIXELFORMAT_ABGR8888)}) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    SoftwareSurface target(16, 8, format);
    ASSERT_NE(target.sdl, nullptr) << SDL_GetError();
    {
      SdlRenderer renderer(target.sdl, target.surface);
      PixelImage label(3, 2);
      const uint8_t texels[6][4] = {{255, 0, 0, 255},    {0, 255, 0, 128},  {0, 0, 255, 0},
                                    {255, 255, 255, 64}, {10, 20, 30, 200}, {200, 100, 50, 255}};
      for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 4; ++c) label.PixelAt(i % 3, i / 3)[c] = texels[i][c];
      const TextureId texture = renderer.CreateTexture(label);
      ASSERT_NE(texture, 0u);
      const Color background{0.2f, 0.4f, 0.6f, 1};
      renderer.BeginFrame(background);
      // At one texel a pixel (a half-pixel position rounds as SDL's vertices do), tinted half
      // transparent yellow; a second copy scaled to twice the size goes through SDL.
      const ScreenQuad quads[] = {Quad(1.5f, 1, 3, 2, {1, 1, 0, 0.5f}), Quad(8, 2, 6, 4, {1, 1, 1, 1})};
      renderer.DrawQuads(texture, quads);
      auto frame = renderer.ReadPixels();
      ASSERT_TRUE(frame);
      const int bg[3] = {51, 102, 153};
      for (int i = 0; i < 6; ++i) {
        const uint8_t* got = frame->PixelAt(2 + i % 3, 1 + i / 3);
        const int tint[3] = {255, 255, 0};
        const int a = int(std::lround(texels[i][3] * 0.5));
        for (int c = 0; c < 3; ++c) {
          const int src = int(std::lround(texels[i][c] * tint[c] / 255.0));
          EXPECT_LE(std::abs(int(got[c]) - Over(src, bg[c], a)), 1) << "texel " << i << " channel " << c;
        }
      }
      EXPECT_EQ(frame->PixelAt(1, 1)[0], bg[0]) << "nothing left of the label";
      EXPECT_EQ(frame->PixelAt(5, 1)[0], bg[0]) << "nothing right of the label";
      // The scaled copy: its first texel, opaque red, covers 2 × 2 pixels.
      for (auto [x, y] : {std::pair{8, 2}, std::pair{9, 3}}) {
        const uint8_t* got = frame->PixelAt(x, y);
        EXPECT_EQ(got[0], 255);
        EXPECT_EQ(got[1], 0);
      }

      // Redrawing an area clips the label to it.
      renderer.BeginArea({0, 0, 0, 1}, {3, 0, 16, 8});
      renderer.DrawQuads(texture, std::span<const ScreenQuad>(quads, 1));
      frame = renderer.ReadPixels();
      ASSERT_TRUE(frame);
      EXPECT_LE(std::abs(int(frame->PixelAt(2, 1)[0]) - Over(255, bg[0], 128)), 1)
          << "outside the area: the first frame's blend, kept";
      EXPECT_LE(std::abs(int(frame->PixelAt(3, 1)[1]) - Over(255, 0, 64)), 1) << "inside: over black";
      EXPECT_EQ(frame->PixelAt(3, 1)[2], 0) << "inside: over black";
      renderer.DestroyTexture(texture);
    }
  }
}

// Plain translucent fills are blended into the surface by the renderer itself, whichever byte of
// the format holds which channel: every pixel of a fill is the straight-alpha formula of its
// colour over the background, red, green and blue each in its own place, with the pixels of a
// row that do not make a whole group blended alike.
TEST(SdlRendererTest, TranslucentFillsBlendOverThePictureInEveryChannelOrder) {
  for (Uint32 format :
       {Uint32(SDL_PIXELFORMAT_ARGB8888), Uint32(SDL_PIXELFORMAT_RGB888), Uint32(SDL_PIXELFORMAT_ABGR8888)}) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    SoftwareSurface target(16, 4, format);
    ASSERT_NE(target.sdl, nullptr) << SDL_GetError();
    SdlRenderer renderer(target.sdl, target.surface);
    renderer.BeginFrame({0.2f, 0.4f, 0.6f, 1});
    // Fifteen pixels wide: groups of pixels and a remainder in every row.
    const ScreenQuad fill[] = {Quad(0, 1, 15, 2, {1.0f, 0.5f, 0.0f, 0.3f})};
    renderer.DrawQuads(0, fill);
    const auto frame = renderer.ReadPixels();
    ASSERT_TRUE(frame);
    const int bg[3] = {51, 102, 153}, colour[3] = {255, 128, 0}, a = 77;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool inside = y >= 1 && y < 3 && x < 15;
        for (int c = 0; c < 3; ++c) {
          const int want = inside ? Over(colour[c], bg[c], a) : bg[c];
          EXPECT_LE(std::abs(int(frame->PixelAt(x, y)[c]) - want), 1)
              << "pixel " << x << "," << y << " channel " << c;
        }
      }
  }
}

TEST(SdlRendererTest, EveryLabelPixelIsTheBlendOfItsTexelWhateverRunsOfEmptyOrCoveringTexelsItSits) {
  constexpr int kWidth = 23, kHeight = 3;
  // Row 0: transparent runs of 5, 4 and 3 texels between single texels; row 1: opaque white
  // texels in runs with one half-covered texel between; row 2: every texel different.
  PixelImage label(kWidth, kHeight);
  for (int x = 0; x < kWidth; ++x) {
    auto set = [&](int y, int r, int g, int b, int a) {
      uint8_t* p = label.PixelAt(x, y);
      p[0] = uint8_t(r), p[1] = uint8_t(g), p[2] = uint8_t(b), p[3] = uint8_t(a);
    };
    const bool lone = x == 5 || x == 10 || x == 14 || x == 22;
    set(0, 255, 255, 255, lone ? 255 : 0);
    set(1, 255, 255, 255, x % 6 == 3 ? 90 : 255);
    set(2, (x * 37) % 256, (x * 91) % 256, (x * 13) % 256, (x * 53) % 256);
  }
  struct Case {
    const char* what;
    Color tint;
    float left;  // the label's left edge; past the surface's left, a part is clipped away
  } cases[] = {
      {"opaque white", {1, 1, 1, 1}, 4},
      {"opaque red", {1, 0, 0, 1}, 5},
      {"half yellow", {1, 1, 0, 0.5f}, 3},
      {"clipped on the left", {1, 1, 1, 1}, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SoftwareSurface target(32, 4, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(target.sdl, nullptr) << SDL_GetError();
    SdlRenderer renderer(target.sdl, target.surface);
    const TextureId texture = renderer.CreateTexture(label);
    const int bg[3] = {51, 102, 153};
    renderer.BeginFrame({0.2f, 0.4f, 0.6f, 1});
    const ScreenQuad q = Quad(c.left, 1, kWidth, kHeight, c.tint);
    renderer.DrawQuads(texture, std::span<const ScreenQuad>(&q, 1));
    auto frame = renderer.ReadPixels();
    ASSERT_TRUE(frame);
    const int tint[4] = {int(std::lround(c.tint.r * 255)), int(std::lround(c.tint.g * 255)),
                         int(std::lround(c.tint.b * 255)), int(std::lround(c.tint.a * 255))};
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const int px = int(c.left) + x;
        if (px < 0) continue;
        const uint8_t* texel = label.PixelAt(x, y);
        const uint8_t* got = frame->PixelAt(px, 1 + y);
        const int a = int(std::lround(texel[3] * tint[3] / 255.0));
        for (int ch = 0; ch < 3; ++ch) {
          const int src = int(std::lround(texel[ch] * tint[ch] / 255.0));
          ASSERT_LE(std::abs(int(got[ch]) - Over(src, bg[ch], a)), 1)
              << "texel " << x << "," << y << " channel " << ch;
        }
      }
    renderer.DestroyTexture(texture);
  }
}

}  // namespace
}  // namespace engine
