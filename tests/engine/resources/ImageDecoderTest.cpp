/*
 * Feeds PNG byte strings to the image decoder and to the resource loader above it, and checks
 * which sizes pass, what the decoded pixels are and how errors read. Most inputs are built in
 * memory by the PNG fixtures; the loader's case also writes files to a temporary directory and
 * points the resource root there. Oversized images are described by a header alone or by highly
 * compressed zeros, so a huge picture costs the tests little. Expected pixels are worked out apart
 * from the decoder, by replaying the fixture's random generator or filling in black.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ResourcesTestSupport.h"
#include "engine/resources/ImageDecoder.h"
#include "tests/support/PngFixture.h"

using namespace engine;

namespace {

// The span points into the string's own storage. Passing a temporary string is fine within one
// call expression, but a span kept in a variable would outlive it.
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// A PNG with a header of the given size and no pixel data: enough for every check that must
// come before decoding.
std::string HeaderOnly(uint32_t width, uint32_t height) {
  return testsupport::png_detail::Assemble(width, height, 6, "");
}

TEST(ImageDecoderTest, TheHeadersSizeIsCheckedBeforeAnythingIsDecoded) {
  struct Case {
    uint32_t width;
    uint32_t height;
    bool accepted;
  };
  // 8192 x 4096 is exactly 33554432 pixels and passes; 8192 x 4097 keeps both sides in range and
  // fails on the total alone, while 8193 x 1 fails on its side alone. The last two cases have
  // sides above the largest signed 32-bit value, which would turn negative if narrowed before the
  // check.
  const std::vector<Case> cases = {
      {1, 1, true},
      {8192, 4096, true},
      {4096, 8192, true},
      {8192, 1, true},
      {8193, 1, false},
      {1, 8193, false},
      {8192, 4097, false},
      {8192, 8192, false},
      {16384, 16384, false},
      {30000, 30000, false},
      {0, 5, false},
      {5, 0, false},
      {0x80000000u, 1, false},
      {0xFFFFFFFFu, 0xFFFFFFFFu, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const std::string png = HeaderOnly(c.width, c.height);
    const auto size = ImageDecoder::ReadPngSize(Bytes(png), "x.png");
    ASSERT_EQ(size.ok(), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(size->width, int(c.width));
      EXPECT_EQ(size->height, int(c.height));
      // An accepted header still has no pixels behind it, so decoding it would fail for another
      // reason.
      continue;
    }
    EXPECT_EQ(size.error().rfind("x.png: ", 0), 0u) << size.error();
    const auto image = ImageDecoder::DecodePng(Bytes(png), "x.png");
    ASSERT_FALSE(image.ok());
    // Equal texts show that decoding stops at the same size check, not at the absent pixel data.
    EXPECT_EQ(image.error(), size.error());
  }
  const auto big = ImageDecoder::ReadPngSize(Bytes(HeaderOnly(16384, 16384)), "big.png");
  EXPECT_EQ(big.error(),
            "big.png: the image is 16384 x 16384 pixels; an image may be at most 8192 pixels a side and "
            "33554432 pixels in all");
}

TEST(ImageDecoderTest, ABombOfDeflatedZerosIsRefusedFromItsHeader) {
  // About 260 KB that would decode to 1 GiB of RGBA.
  const std::string bomb = testsupport::ZeroPng(16384, 16384);
  const auto image = ImageDecoder::DecodePng(Bytes(bomb), "bomb.png");
  ASSERT_FALSE(image.ok());
  EXPECT_NE(image.error().find("16384 x 16384 pixels"), std::string::npos) << image.error();
}

TEST(ImageDecoderTest, DecodesIntoStraightRgbaRows) {
  // NoisePng's pixels are the first width * height * 4 bytes of the generator after each row's
  // filter byte; an all-zero grey image gains opaque black RGBA.
  const std::string noise = testsupport::NoisePng(7, 3, 5);
  // The seed must be the one given to NoisePng. Each of the 84 expected bytes is the low byte of
  // one draw, in file order.
  std::mt19937 random(5);
  std::vector<uint8_t> expected;
  for (int i = 0; i < 7 * 3 * 4; ++i) expected.push_back(static_cast<uint8_t>(random()));
  const auto image = ImageDecoder::DecodePng(Bytes(noise), "noise.png");
  ASSERT_TRUE(image.ok()) << image.error();
  EXPECT_EQ((*image)->width, 7);
  EXPECT_EQ((*image)->height, 3);
  EXPECT_EQ((*image)->rgba, expected);
  EXPECT_NE((*image)->id, 0u);

  const auto grey = ImageDecoder::DecodePng(Bytes(testsupport::ZeroPng(3, 2)), "grey.png");
  ASSERT_TRUE(grey.ok()) << grey.error();
  // Six opaque black pixels. (Filled by index: g++ 12 at -O3 warns falsely about a vector
  // growing by inserted lists.)
  std::vector<uint8_t> black(6 * 4, 0);
  for (size_t i = 3; i < black.size(); i += 4) black[i] = 255;
  EXPECT_EQ((*grey)->rgba, black);
}

TEST(ImageDecoderTest, DamagedFilesAreErrorsNamingTheFile) {
  const std::string good = testsupport::NoisePng(16, 16);
  // This is the offset of the chunk's type; its data begin four bytes later, so offset 10 below is
  // the seventh data byte. The stored CRC covers it and no longer matches.
  const size_t idat = good.find("IDAT");
  std::string badCrc = good;
  badCrc[idat + 10] = static_cast<char>(badCrc[idat + 10] ^ 0x55);
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  // The first 33 bytes are the 8-byte signature and the 25-byte IHDR chunk: length, type, 13 bytes
  // of data and CRC.
  const std::vector<Case> cases = {
      {"empty", "", "not a PNG image"},
      {"not a PNG", "GIF89a and then some more bytes to pass the length", "not a PNG image"},
      {"header only", good.substr(0, 33), "damaged PNG image"},
      {"cut in the pixels", good.substr(0, idat + 200), "damaged PNG image"},
      {"pixels changed", badCrc, "damaged PNG image"},
      {"no pixel data", HeaderOnly(4, 4), "damaged PNG image"},
  };
  for (const Case& c : cases) {
    const auto image = ImageDecoder::DecodePng(Bytes(c.bytes), "d.png");
    ASSERT_FALSE(image.ok()) << c.what;
    EXPECT_EQ(image.error().rfind("d.png: ", 0), 0u) << c.what << ": " << image.error();
    EXPECT_NE(image.error().find(c.message), std::string::npos) << c.what << ": " << image.error();
  }
}

using ImageBoundsTest = rbtest::ResourcesFixture;

// A packaged bomb, alone or with a sheet, is the loader's ordinary error: nothing loads and
// the log says why.
TEST_F(ImageBoundsTest, APackagedImageTooLargeIsALoggedLoadError) {
  rbtest::TempDir dir;
  dir.Write("Big.png", testsupport::ZeroPng(16384, 16384));
  // Each side is at its limit, but 67108864 pixels are twice the permitted total.
  dir.Write("Sheet.png", testsupport::ZeroPng(8192, 8192));
  dir.Write("Sheet.sprites.json", R"({"sprites": [{"name": "a", "rect": [0, 0, 8, 8]}]})");
  Resources::SetRoot(dir.path());
  EXPECT_EQ(Resources::LoadSprite("Big"), nullptr);
  EXPECT_NE(AllErrors().find("Resources: Big.png: the image is 16384 x 16384 pixels"), std::string::npos)
      << AllErrors();
  // Emptied so that the next check sees only what the next load logs.
  errors.clear();
  EXPECT_TRUE(Resources::LoadAllSprites("Sheet").empty());
  EXPECT_NE(AllErrors().find("Resources: Sheet.png: the image is 8192 x 8192 pixels"), std::string::npos)
      << AllErrors();
  errors.clear();
  const std::string huge = HeaderOnly(30000, 30000);
  EXPECT_TRUE(Resources::LoadFromBytes(Bytes(huge), "ui/huge.png").empty());
  EXPECT_NE(AllErrors().find("ui/huge.png: the image is 30000 x 30000 pixels"), std::string::npos)
      << AllErrors();
}

}  // namespace
