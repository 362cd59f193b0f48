// SdlRenderer on a software surface: labels blended straight into the surface, on surfaces with
// and without an alpha byte, against the straight-alpha formula SDL's blending follows.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/render/sdl/SdlRenderer.h"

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

TEST(SdlRendererTest, LabelsBlendOverThePictureOnSurfacesWithAndWithoutAlpha) {
  for (Uint32 format :
       {Uint32(SDL_PIXELFORMAT_ARGB8888), Uint32(SDL_PIXELFORMAT_RGB888), Uint32(SDL_PIXELFORMAT_ABGR8888)}) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, format);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
      SdlRenderer renderer(sdl, surface);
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
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
}

}  // namespace
}  // namespace engine
