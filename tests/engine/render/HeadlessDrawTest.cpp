// Drawing through the real SDL software renderer into an offscreen surface, read back as
// pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "RenderTestScene.h"
#include "engine/core/Engine.h"
#include "engine/platform/desktop/SdlBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/PngEncoder.h"

namespace engine {
namespace {

using rendertest::AddSprite;

struct Rgb {
  int r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

Rgb At(const PixelImage& image, int x, int y) {
  const uint8_t* p = image.PixelAt(x, y);
  return {p[0], p[1], p[2]};
}

class HeadlessDrawTest : public ::testing::Test {
 protected:
  void Open(int w, int h) {
    auto opened = SdlBackend::Open({.headless = true, .width = w, .height = h});
    ASSERT_TRUE(opened) << opened.error();
    backend = std::move(*opened);
    render = std::make_unique<RenderSystem>(engine, backend->renderer(), &backend->text());
    camera = rendertest::AddCamera(engine);
    camera->SetBackgroundColor({0, 0, 0, 1});
    root = engine.scene().CreateRoot("Root");
  }

  PixelImage Capture() { return rendertest::Capture(engine, *render); }

  Engine engine;
  std::unique_ptr<SdlBackend> backend;
  std::unique_ptr<RenderSystem> render;
  Camera* camera = nullptr;
  Node* root = nullptr;
};

TEST_F(HeadlessDrawTest, DrawsTintedSpritesWhereTheCameraPutsThem) {
  Open(320, 180);                                      // a quarter of the design size: 0.25 px per unit
  AddSprite(root, "red", {-400, 0, 0}, {1, 0, 0, 1});  // 100 units: 25 px square at x = 60
  AddSprite(root, "green", {0, 0, 0}, {0, 1, 0, 1}, {2, 2, 1});  // 50 px square at the centre
  AddSprite(root, "blue", {400, 200, 0}, {0, 0, 1, 1});
  // A textured sprite keeps its own colours, multiplied by the tint.
  Node* textured = root->AddChild("textured");
  textured->transform().SetLocalPosition({0, -250, 0});
  auto* sprite = textured->AddComponent<SpriteRenderer>();
  sprite->SetSprite(rendertest::MakeSprite(100, 100, 200, 100, 50));
  sprite->SetColor({0.5f, 1, 1, 1});
  PixelImage frame = Capture();
  ASSERT_EQ(frame.width(), 320);
  EXPECT_EQ(At(frame, 60, 90), (Rgb{255, 0, 0}));
  EXPECT_EQ(At(frame, 160, 90), (Rgb{0, 255, 0}));
  EXPECT_EQ(At(frame, 260, 40), (Rgb{0, 0, 255}));
  Rgb tinted = At(frame, 160, 152);
  EXPECT_NEAR(tinted.r, 100, 2);
  EXPECT_NEAR(tinted.g, 100, 2);
  EXPECT_NEAR(tinted.b, 50, 2);
  EXPECT_EQ(At(frame, 5, 5), (Rgb{0, 0, 0})) << "background";
  EXPECT_EQ(At(frame, 60 + 14, 90), (Rgb{0, 0, 0})) << "just right of the red square";
}

TEST_F(HeadlessDrawTest, NearerSpritesCoverFartherOnesAndAlphaBlends) {
  Open(320, 180);
  AddSprite(root, "front", {0, 0, -1}, {1, 0, 0, 1});
  AddSprite(root, "back", {0, 0, 1}, {0, 0, 1, 1}, {3, 3, 1});  // later in tree order but farther
  AddSprite(root, "glass", {-400, 0, -2}, {1, 1, 1, 0.5f});
  AddSprite(root, "under", {-400, 0, 0}, {0, 0, 1, 1});
  PixelImage frame = Capture();
  EXPECT_EQ(At(frame, 160, 90), (Rgb{255, 0, 0}));
  EXPECT_EQ(At(frame, 160 + 30, 90), (Rgb{0, 0, 255}));
  Rgb blended = At(frame, 60, 90);
  EXPECT_NEAR(blended.r, 128, 2);
  EXPECT_NEAR(blended.b, 255, 2);
}

TEST(HeadlessWidthTest, FillsTheWholeWidthOnScreensOfOtherShapes) {
  // 4:3 shows 960 units, 2.2:1 shows 1584: a sprite at the visible edge lands at the pixel edge.
  struct Case {
    int w, h;
    float halfUnits;
  } cases[] = {{400, 300, 480}, {440, 200, 792}};
  for (const auto& c : cases) {
    Engine caseEngine;
    auto opened = SdlBackend::Open({.headless = true, .width = c.w, .height = c.h});
    ASSERT_TRUE(opened) << opened.error();
    auto b = std::move(*opened);
    RenderSystem r(caseEngine, b->renderer(), nullptr);
    rendertest::AddCamera(caseEngine);
    Node* n = caseEngine.scene().CreateRoot("Root");
    // 100-unit squares centred 50 units inside each edge.
    AddSprite(n, "left", {-c.halfUnits + 50, 0, 0}, {1, 0, 0, 1});
    AddSprite(n, "right", {c.halfUnits - 50, 0, 0}, {0, 1, 0, 1});
    std::optional<PixelImage> shot;
    r.RequestScreenshot([&](std::optional<PixelImage> p) { shot = std::move(p); });
    caseEngine.Step(1.0 / 60);
    ASSERT_TRUE(shot);
    EXPECT_EQ(At(*shot, 0, c.h / 2), (Rgb{255, 0, 0})) << c.w << "x" << c.h;
    EXPECT_EQ(At(*shot, c.w - 1, c.h / 2), (Rgb{0, 255, 0})) << c.w << "x" << c.h;
  }
}

TEST_F(HeadlessDrawTest, TheFontCoversTheJapaneseTextsAndDrawsThem) {
  Open(640, 360);
  SdlFontRasterizer* font = backend->font();
  ASSERT_NE(font, nullptr);
  for (const char* text :
       {"リセット", "1つ戻す", "レンジ外", "レンジ読み込み", "設定", "言語", "Out of\nrange"})
    EXPECT_TRUE(font->Covers(text)) << text;
  EXPECT_FALSE(font->file().path.empty());
  Node* node = root->AddChild("label");
  auto* label = node->AddComponent<TextMesh>();
  label->SetText("レンジ読み込み");
  label->SetFontSize(600);  // 60 units per em: 30 px at half the design size
  label->SetAnchor(TextAnchor::MiddleCenter);
  label->SetColor({1, 1, 0, 1});
  PixelImage frame = Capture();
  int yellow = 0, outside = 0;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) {
      Rgb c = At(frame, x, y);
      if (c.r > 128 && c.g > 128 && c.b < 64) {
        ++yellow;
        // 7 glyphs of about one em each, centred: within ±120 px across, ±25 px up and down.
        if (std::abs(x - 320) > 120 || std::abs(y - 180) > 25) ++outside;
      }
    }
  EXPECT_GT(yellow, 300);
  EXPECT_EQ(outside, 0);
  // Two lines are taller than one, and each line of a centred label is centred.
  auto one = font->Render("range", 20, TextAlignment::Center);
  auto two = font->Render("Out of\nrange", 20, TextAlignment::Center);
  ASSERT_TRUE(one && two);
  EXPECT_GT(two->height(), one->height() * 3 / 2);
}

// Every size is drawn by the same open face, so a size must leave nothing behind for the next
// one: neither its cached glyphs nor its line metrics.
TEST_F(HeadlessDrawTest, ALabelLooksTheSameWhateverSizeWasDrawnBeforeIt) {
  Open(64, 36);
  ASSERT_NE(backend->font(), nullptr);
  SdlFontRasterizer& font = *backend->font();
  auto Bytes = [](const PixelImage& image) {
    std::string bytes;
    for (int y = 0; y < image.height(); ++y)
      bytes.append(reinterpret_cast<const char*>(image.PixelAt(0, y)), size_t(image.width()) * 4);
    return bytes;
  };
  auto first = font.Render("AKs リセット\nOut of range", 20, TextAlignment::Center);
  auto large = font.Render("AKs リセット\nOut of range", 48, TextAlignment::Center);
  auto again = font.Render("AKs リセット\nOut of range", 20, TextAlignment::Center);
  ASSERT_TRUE(first && large && again);
  EXPECT_GT(large->height(), first->height() * 2);
  ASSERT_EQ(again->width(), first->width());
  ASSERT_EQ(again->height(), first->height());
  EXPECT_EQ(Bytes(*again), Bytes(*first));
  EXPECT_TRUE(font.Covers("レンジ読み込み"));
  auto afterCovers = font.Render("AKs リセット\nOut of range", 20, TextAlignment::Center);
  ASSERT_TRUE(afterCovers);
  EXPECT_EQ(Bytes(*afterCovers), Bytes(*first));
}

TEST_F(HeadlessDrawTest, ScreenshotIsWrittenAsPng) {
  Open(64, 36);
  AddSprite(root, "red", {0, 0, 0}, {1, 0, 0, 1}, {20, 20, 1});
  PixelImage frame = Capture();
  auto path = std::filesystem::temp_directory_path() / ("rb_shot_" + std::to_string(::getpid()) + ".png");
  auto saved = PngEncoder::Save(frame, path);
  ASSERT_TRUE(saved) << saved.error();
  std::ifstream in(path, std::ios::binary);
  char magic[4] = {};
  in.read(magic, 4);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  std::filesystem::remove(path);
  auto failed = PngEncoder::Save(frame, "/nonexistent-folder/x.png");
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().find("/nonexistent-folder/x.png"), std::string::npos) << failed.error();
}

}  // namespace
}  // namespace engine
