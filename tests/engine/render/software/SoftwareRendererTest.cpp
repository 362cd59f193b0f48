// The project's own software drawing: the same frame as the desktop's headless SDL surface
// within a small tolerance, a partly redrawn frame identical to a full one, and the blending
// and tinting rules on single quads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "../RenderTestScene.h"
#include "engine/core/Engine.h"
#include "engine/platform/desktop/SdlBackend.h"
#include "engine/render/PixelMath.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/software/SoftwareRenderer.h"

namespace engine {
namespace {

struct Difference {
  int64_t pixels = 0;  // pixels whose largest channel difference exceeds the threshold
  int largest = 0;
  double mean = 0;
};

Difference Compare(const PixelImage& a, const PixelImage& b, int threshold) {
  Difference d;
  if (a.width() != b.width() || a.height() != b.height()) return {int64_t(1) << 40, 255, 255};
  int64_t total = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      int worst = 0;
      for (int c = 0; c < 3; ++c)
        worst = std::max(worst, std::abs(int(a.PixelAt(x, y)[c]) - int(b.PixelAt(x, y)[c])));
      total += worst;
      d.largest = std::max(d.largest, worst);
      if (worst > threshold) ++d.pixels;
    }
  d.mean = double(total) / double(int64_t(a.width()) * a.height());
  return d;
}

// The chart scene with light labels, some in Japanese. One engine exists at a time, so each
// renderer draws the scene in an engine of its own; the SDL backend gives both the same font.
class SoftwareRendererScene : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  struct World {
    Engine engine;
    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<SoftwareRenderer> software;
    std::unique_ptr<RenderSystem> render;
    std::vector<SpriteRenderer*> cells;

    PixelImage Capture() { return rendertest::Capture(engine, *render); }
  };

  std::unique_ptr<World> Open(bool ownRenderer) {
    auto [width, height] = GetParam();
    auto world = std::make_unique<World>();
    auto opened = SdlBackend::Open({.headless = true, .width = width, .height = height});
    EXPECT_TRUE(opened) << opened.error();
    if (!opened) return nullptr;
    world->backend = std::move(*opened);
    Renderer* renderer = &world->backend->renderer();
    if (ownRenderer) {
      world->software = std::make_unique<SoftwareRenderer>(width, height);
      renderer = world->software.get();
    }
    world->render = std::make_unique<RenderSystem>(world->engine, *renderer, &world->backend->text());
    rendertest::AddCamera(world->engine)->SetBackgroundColor({0.07f, 0.09f, 0.11f, 1});
    Node* root = world->engine.scene().CreateRoot("Root");
    world->cells = rendertest::AddChartScene(
                       root, {.labelText = [](int row, int) { return row % 2 ? "AKs" : "リセット"; },
                              .labelFontSize = 250,
                              .labelColor = {1, 1, 1, 0.9f},
                              .texturedTint = {0.5f, 1, 1, 0.7f}})
                       .cells;
    return world;
  }

  // The first frame of the scene drawn by one renderer, after `change`.
  PixelImage Draw(bool ownRenderer, const std::function<void(World&)>& change = {}) {
    auto world = Open(ownRenderer);
    if (!world) return PixelImage();
    if (change) change(*world);
    return world->Capture();
  }
};

// A cell recoloured and one moved, as a stroke and an animation change the chart.
void Change(std::vector<SpriteRenderer*>& cells) {
  cells[9]->SetColor({1, 0, 0, 1});
  cells[40]->node().transform().SetLocalPosition({-420.0f + 40, 300.0f - 120.0f * 5 + 20, 0});
}

TEST_P(SoftwareRendererScene, DrawsTheFrameTheHeadlessSdlSurfaceDraws) {
  const PixelImage sdl = Draw(false);
  const PixelImage own = Draw(true);
  const Difference d = Compare(sdl, own, 16);
  // Rectangles, labels and the tinted texture land on the same pixels with the same blend; only
  // the edges of the turned sprite, which the two rasterise by their own rules, may differ.
  EXPECT_LT(d.mean, 0.5);
  EXPECT_LT(double(d.pixels), 0.005 * sdl.width() * sdl.height()) << "largest difference " << d.largest;
}

TEST_P(SoftwareRendererScene, APartlyRedrawnFrameIsTheFullFrameAndOnlyItsBoxesArePresented) {
  auto world = Open(true);
  ASSERT_TRUE(world);
  world->Capture();
  EXPECT_EQ(world->software->presentedBoxes().size(), 1u) << "the first frame is presented whole";
  Change(world->cells);
  const uint64_t partial = world->render->partialFramesDrawn();
  const PixelImage partFrame = world->Capture();
  ASSERT_EQ(world->render->partialFramesDrawn(), partial + 1);
  EXPECT_EQ(world->software->presentedBoxes(), world->render->lastRedrawnBoxes());
  int64_t presented = 0;
  for (const PixelBox& box : world->software->presentedBoxes()) presented += box.area();
  EXPECT_LT(presented, int64_t(world->software->width()) * world->software->height() / 4);
  world->render->MarkDirty();
  const PixelImage fullFrame = world->Capture();
  EXPECT_EQ(Compare(partFrame, fullFrame, 0).pixels, 0);
  world.reset();
  EXPECT_LT(Compare(Draw(false, [](World& w) { Change(w.cells); }), fullFrame, 16).mean, 0.5);
}

// A fade: a black sheet over the whole screen whose alpha steps up and down, sometimes with a
// cell changing under it, with and without a label drawn over the sheet. Each frame must be the
// picture a full redraw of the same scene gives, and the frames in which only the sheet changed
// must be drawn over the kept underlay and presented whole.
TEST_P(SoftwareRendererScene, AFadeOverTheKeptUnderlayIsTheFullFrame) {
  struct Step {
    const char* what;
    float alpha;  // the sheet's; below 0 the sheet is hidden
    bool cellChanges;
    bool overUnderlay;
  };
  const Step steps[] = {
      {"the sheet appears translucent", 0.3f, false, true},
      {"it darkens", 0.6f, false, true},
      {"a cell changes under it as it darkens", 0.7f, true, false},
      {"it darkens again over the changed cell", 0.8f, false, true},
      {"fully black", 1.0f, false, false},
      {"it lightens from black", 0.5f, false, true},
      {"it lightens further", 0.2f, false, true},
      {"it goes away", -1.0f, false, true},
      {"it comes back", 0.4f, false, true},
  };
  for (const bool labelOver : {false, true}) {
    SCOPED_TRACE(labelOver ? "with a label over the sheet" : "with nothing over the sheet");
    // The same steps twice: once as the app runs them, once with every frame drawn in full.
    std::vector<PixelImage> frames[2];
    for (const bool full : {false, true}) {
      auto world = Open(true);
      ASSERT_TRUE(world);
      Node* root = world->engine.scene().root(world->engine.scene().rootCount() - 1);
      SpriteRenderer* sheet = rendertest::AddSprite(root, "fade", {0, 0, -10}, {0, 0, 0, 0}, {40, 20, 1});
      if (labelOver) {
        auto* text = root->AddChild("over")->AddComponent<TextMesh>();
        text->node().transform().SetLocalPosition({0, 0, -20});
        text->SetText("60");
        text->SetFontSize(360);
        text->SetColor({1, 0, 0, 1});
      }
      world->Capture();
      float hue = 0;
      for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        sheet->node().SetActive(step.alpha >= 0);
        if (step.alpha >= 0) sheet->SetColor({0, 0, 0, step.alpha});
        if (step.cellChanges) world->cells[20]->SetColor({hue += 0.3f, 0, 1, 1});
        if (full) world->render->MarkDirty();
        const uint64_t fades = world->render->fadeFramesDrawn();
        frames[full].push_back(world->Capture());
        if (full) continue;
        EXPECT_EQ(world->render->fadeFramesDrawn() - fades, step.overUnderlay ? 1u : 0u);
        if (step.overUnderlay) {
          const PixelBox screen{0, 0, world->software->width(), world->software->height()};
          EXPECT_EQ(world->software->presentedBoxes(), (std::vector<PixelBox>{screen}));
        }
      }
    }
    ASSERT_EQ(frames[0].size(), frames[1].size());
    for (size_t i = 0; i < frames[0].size(); ++i) {
      const Difference d = Compare(frames[0][i], frames[1][i], 0);
      EXPECT_EQ(d.pixels, 0) << steps[i].what << ": largest difference " << d.largest;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SoftwareRendererScene,
                         ::testing::Values(std::pair{640, 360}, std::pair{1000, 750}, std::pair{1266, 585}));

// Single quads on a small buffer: the blend of one colour, the tint of a texture, the clip of an
// area and what the renderer reports as presented.
TEST(SoftwareRenderer, BlendsTintsAndClipsOneQuadAtATime) {
  auto quad = [](float x0, float y0, float x1, float y1, Color color) {
    return ScreenQuad{{{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}}, color};
  };
  struct Case {
    const char* what;
    Color clear;
    bool textured;
    Color color;
    uint8_t expected[4];
  };
  // Straight alpha: channel = (src·a + dst·(255 − a) + 127) / 255.
  const Case cases[] = {
      {"opaque colour replaces", {0, 0, 0, 1}, false, {1, 0.5f, 0, 1}, {255, 128, 0, 255}},
      {"half alpha over black", {0, 0, 0, 1}, false, {1, 1, 1, 0.5f}, {128, 128, 128, 255}},
      {"quarter alpha over white", {1, 1, 1, 1}, false, {0, 0, 0, 0.25f}, {191, 191, 191, 255}},
      {"clear alpha leaves the picture", {0.2f, 0.4f, 0.6f, 1}, false, {1, 0, 0, 0}, {51, 102, 153, 255}},
      {"texture tinted by colour", {0, 0, 0, 1}, true, {0.5f, 1, 0, 1}, {100, 100, 0, 255}},
      {"texture tinted and translucent", {1, 1, 1, 1}, true, {1, 1, 1, 0.5f}, {228, 178, 153, 255}},
  };
  PixelImage texel(2, 2);
  for (int i = 0; i < 4; ++i) {
    uint8_t* p = texel.data() + i * 4;
    p[0] = 200, p[1] = 100, p[2] = 50, p[3] = 255;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SoftwareRenderer renderer(8, 8);
    const TextureId texture = c.textured ? renderer.CreateTexture(texel) : 0;
    renderer.BeginFrame(c.clear);
    const ScreenQuad q = quad(2, 2, 6, 6, c.color);
    renderer.DrawQuads(texture, {&q, 1});
    renderer.Present();
    auto pixels = renderer.ReadPixels();
    ASSERT_TRUE(pixels);
    const uint8_t* inside = pixels->PixelAt(3, 3);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(inside[k], c.expected[k], 1) << "channel " << k;
    EXPECT_EQ(pixels->PixelAt(1, 1)[0], uint8_t(std::lround(c.clear.r * 255))) << "outside the quad";
    EXPECT_EQ(renderer.presentedBoxes(), (std::vector<PixelBox>{{0, 0, 8, 8}}));
    if (texture) renderer.DestroyTexture(texture);
  }

  // An area redraws only inside itself, and only it is presented.
  SoftwareRenderer renderer(8, 8);
  renderer.BeginFrame({0, 0, 0, 1});
  renderer.Present();
  renderer.BeginArea({0, 0, 1, 1}, {4, 0, 8, 8});
  const ScreenQuad red = quad(0, 0, 8, 8, {1, 0, 0, 1});
  renderer.DrawQuads(0, {&red, 1});
  renderer.Present();
  auto pixels = renderer.ReadPixels();
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->PixelAt(2, 2)[0], 0) << "outside the area the old picture stays";
  EXPECT_EQ(pixels->PixelAt(6, 2)[0], 255);
  EXPECT_EQ(renderer.presentedBoxes(), (std::vector<PixelBox>{{4, 0, 8, 8}}));
}

// The row blend takes several pixels at once, their bytes side by side in 16-bit lanes (four
// pixels to an SSE2 register, or two to a pair of 64-bit words where there is no SSE2, as on the
// page); every destination byte under every colour and alpha must come out as the channel rule
// gives it, whatever the other channels hold (a carry out of one lane would spoil its neighbour),
// and the pixels left over at the end of a row take the same rule.
TEST(SoftwareRenderer, RowBlendGivesTheChannelRuleForEveryByte) {
  for (const auto& [name, blend] : {std::pair{"BlendRow", &pixelmath::BlendRow},
                                    std::pair{"BlendRowInWords", &pixelmath::BlendRowInWords}}) {
    SCOPED_TRACE(name);
    constexpr int kCount = 257;
    std::vector<uint32_t> source(kCount), blended(kCount);
    for (int i = 0; i < kCount; ++i) {
      const uint32_t d = uint32_t(i) & 255;
      const uint8_t bytes[4] = {uint8_t(d), uint8_t(255 - d), uint8_t(d ^ 0x5A), uint8_t((d * 7) & 255)};
      std::memcpy(&source[size_t(i)], bytes, 4);
    }
    int wrong = 0;
    for (uint32_t a = 0; a < 256; ++a)
      for (uint32_t c = 0; c < 256; c += 5) {
        const uint32_t r = c, g = 255 - c, b = (c * 3) & 255;
        blend(source.data(), blended.data(), kCount, {r, g, b, 255}, a);
        for (int i = 0; i < kCount; ++i) {
          uint8_t in[4], out[4];
          std::memcpy(in, &source[size_t(i)], 4);
          std::memcpy(out, &blended[size_t(i)], 4);
          const uint32_t expected[4] = {
              pixelmath::BlendChannel(r, in[0], a), pixelmath::BlendChannel(g, in[1], a),
              pixelmath::BlendChannel(b, in[2], a), pixelmath::BlendAlpha(a, in[3])};
          for (int k = 0; k < 4; ++k)
            if (out[k] != expected[k] && wrong++ < 5)
              ADD_FAILURE() << "alpha " << a << " colour " << c << " pixel " << i << " channel " << k << ": "
                            << int(out[k]) << " instead of " << expected[k];
        }
      }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace engine
