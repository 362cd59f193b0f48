// Labels blended straight into a software surface take shortcuts over runs of transparent
// texels and over texels that cover the picture; every pixel must still be what the straight
// alpha blend gives, wherever a run starts and ends and whatever the tint.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/render/sdl/SdlRenderer.h"

namespace engine {
namespace {

int Over(int src, int dst, int a) { return int(std::lround((src * a + dst * (255 - a)) / 255.0)); }

TEST(LabelBlitTest, EveryPixelIsTheBlendOfItsTexelWhateverRunsOfEmptyOrCoveringTexelsItSits) {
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
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 32, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
      SdlRenderer renderer(sdl, surface);
      const TextureId texture = renderer.CreateTexture(label);
      const int bg[3] = {51, 102, 153};
      renderer.BeginFrame({0.2f, 0.4f, 0.6f, 1});
      ScreenQuad q;
      q.corners[0] = {c.left, 1, 0, 0};
      q.corners[1] = {c.left + kWidth, 1, 1, 0};
      q.corners[2] = {c.left + kWidth, 1 + kHeight, 1, 1};
      q.corners[3] = {c.left, 1 + kHeight, 0, 1};
      q.color = c.tint;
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
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
}

}  // namespace
}  // namespace engine
