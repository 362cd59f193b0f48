/*
 * Checks how PNG files and sprite sheets become Sprite objects, down to single pixels. A plain
 * image gives one sprite covering it, while a sheet gives several that point into one shared
 * Image. Further tests cover image ids, the cache and the messages for broken images or sheet
 * descriptions. The last test builds its own Engine, since it reads the packaged resources and not
 * the fixtures.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "ResourcesTestSupport.h"

using namespace engine;

namespace {

using SpriteTest = rbtest::ResourcesFixture;

// The four bytes of one pixel, in the documented R, G, B, A order.
std::vector<int> Pixel(const Image& image, int x, int y) {
  // Rows follow one another without padding, four bytes per pixel. In the 4x2 Dot image, pixel (3,
  // 1) starts at (1 * 4 + 3) * 4 = 28, the last four of 32 bytes. There is no bounds check, so the
  // coordinates must lie inside the image.
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
  return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
}

TEST_F(SpriteTest, WholeImageIsOneCentredSpriteWithStraightRgbaBytes) {
  auto all = Resources::LoadAllSprites("Images/Dot");
  ASSERT_EQ(all.size(), 1u) << AllErrors();
  const Sprite& s = *all[0];
  EXPECT_EQ(s.name(), "Dot");
  EXPECT_EQ(s.rect(), (PixelRect{0, 0, 4, 2}));
  EXPECT_EQ(s.pivot(), (Vec2{0.5f, 0.5f}));
  EXPECT_EQ(s.size(), (Vec2{4, 2}));
  ASSERT_EQ(s.image()->rgba.size(), 4u * 2u * 4u);
  // Green stays 255 at alpha 128; with premultiplied alpha it would have dropped to 128.
  EXPECT_EQ(Pixel(*s.image(), 3, 1), (std::vector<int>{0, 255, 0, 128}));
  EXPECT_EQ(Resources::LoadSprite("Images/Dot"), all[0]);
}

TEST_F(SpriteTest, SheetYieldsItsNamedSpritesInOrderSharingOneImage) {
  auto all = Resources::LoadAllSprites("Sheets/Cards");
  ASSERT_EQ(all.size(), 2u) << AllErrors();
  EXPECT_EQ(all[0]->name(), "Red");
  EXPECT_EQ(all[1]->name(), "Blue");
  EXPECT_EQ(all[0]->image(), all[1]->image());
  EXPECT_EQ(all[1]->rect(), (PixelRect{16, 0, 16, 8}));
  EXPECT_EQ(all[1]->pivot(), (Vec2{0, 1}));
  EXPECT_EQ(all[0]->pivot(), (Vec2{0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(all[1]->pixelsPerUnit(), 2);
  // Size is in units, not pixels: the 16x8 rect at 2 pixels per unit gives 8x4.
  EXPECT_EQ(all[1]->size(), (Vec2{8, 4}));
  const Image& image = *all[0]->image();
  EXPECT_EQ(Pixel(image, 0, 0), (std::vector<int>{255, 0, 0, 255}));
  // Column 16 is where the rect of Blue begins, so this pixel has to be blue already.
  EXPECT_EQ(Pixel(image, 16, 0), (std::vector<int>{0, 0, 255, 255}));
  // A single-sprite load of a sheet gives its first sprite; the sheet is read once.
  EXPECT_EQ(Resources::LoadSprite("Sheets/Cards"), all[0]);
  // Compares pointers, so the second call must return the same objects in the same order.
  EXPECT_EQ(Resources::LoadAllSprites("Sheets/Cards"), all);
}

TEST_F(SpriteTest, EveryDecodedImageHasItsOwnId) {
  auto a = Resources::LoadSprite("Images/Dot");
  auto b = Resources::LoadSprite("Sheets/Cards");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->image()->id, 0u);
  EXPECT_NE(a->image()->id, b->image()->id);
  // A new engine decodes again and must not reuse an id a renderer may still have cached.
  const uint64_t old = a->image()->id;
  // Forces a second decode of the same file; the id must differ even though the pixels are the
  // same.
  Resources::ClearCache();
  EXPECT_NE(Resources::LoadSprite("Images/Dot")->image()->id, old);
}

TEST_F(SpriteTest, BrokenPngIsAnErrorNamingTheFile) {
  EXPECT_EQ(Resources::LoadSprite("Images/Broken"), nullptr);
  EXPECT_TRUE(Resources::LoadAllSprites("Images/Broken").empty());
  EXPECT_NE(AllErrors().find("Resources: Images/Broken.png: not a PNG image"), std::string::npos)
      << AllErrors();
}

TEST_F(SpriteTest, BadSheetDescriptionsAreErrors) {
  const auto png = rbtest::ReadBytes(rbtest::Fixtures() / "Sheets/Cards.png");
  struct Case {
    const char* json;
    const char* error;
  };
  // In the first case the rect starts at x = 20 and is 16 wide, so it ends at 36, past the width
  // of 32. A rect of zero width counts as outside as well, and a nameless sprite is reported by
  // its index.
  const Case cases[] = {
      {R"({"sprites": [{"name": "A", "rect": [20, 0, 16, 16]}]})",
       "Resources: Pack.sprites.json: sprite \"A\": rect lies outside the 32x16 image"},
      {R"({"sprites": [{"name": "A", "rect": [0, 0, 0, 16]}]})", "rect lies outside"},
      {R"({"sprites": [{"name": "A", "rect": [0, 0, 1.5, 16]}]})",
       "rect must be [x, y, w, h] in whole pixels"},
      {R"({"sprites": [{"rect": [0, 0, 4, 4]}]})", "sprite 0: missing name"},
      {R"({"sprites": []})", "\"sprites\" must be a non-empty array"},
      {R"({"pixelsPerUnit": 0, "sprites": [{"name": "A", "rect": [0, 0, 4, 4]}]})",
       "pixelsPerUnit must be a positive number"},
      {R"({"sprites": [)", "malformed JSON"},
  };
  for (const Case& c : cases) {
    errors.clear();
    EXPECT_TRUE(Resources::LoadSpriteSheetFromBytes(png, c.json, "Pack").empty()) << c.json;
    EXPECT_NE(AllErrors().find(c.error), std::string::npos) << c.json << "\n" << AllErrors();
  }
}

TEST(PackagedResources, WhiteRectIsAHundredPixelWhiteSquare) {
  // The test environment points RB_RESOURCES at the packaged resources of the repository.
  ASSERT_NE(std::getenv("RB_RESOURCES"), nullptr);
  Engine engine;
  auto sprite = Resources::LoadSprite("L4/WhiteRect");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->size(), (Vec2{100, 100}));
  const auto& bytes = sprite->image()->rgba;
  ASSERT_EQ(bytes.size(), 100u * 100u * 4u);
  // ASSERT stops at the first wrong byte; EXPECT could report up to 40000 failures.
  for (uint8_t b : bytes) ASSERT_EQ(b, 255);
}

}  // namespace
