// The hand readout card as a user sees it: every line of it readable at every screen size, in
// both languages. Its texts are raised to a legible pixel size on small screens, so a layout
// that fits at 1280 × 720 can run its columns into each other at 800 × 600; and the longest
// total ("フォールド 10.68") is wider than the English one. The screenshot is read by colour.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/ImageDecoder.h"
#include "tests/flows/FlowFixture.h"
#include "tests/support/PngFile.h"

namespace {

struct Rgb {
  int r, g, b;
};
// A folded cell, which the chart is made of in a slot that raises only K3o, and the card's back.
constexpr Rgb kFoldCell{86, 102, 123};
constexpr Rgb kCardBack{11, 14, 18};

class ReadoutFlowTest : public FlowFixture {
 protected:
  struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    bool Is(int x, int y, Rgb c, int tolerance) const {
      const uint8_t* p = At(x, y);
      return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance &&
             std::abs(p[2] - c.b) <= tolerance;
    }
    // Small text seldom reaches its full colour, so the card's texts are told apart by hue: the
    // Fold total is a bluish grey (blue well above red, green a little above), the combo lines
    // a neutral near-white; the Raise and Call totals are orange and green.
    bool IsFoldTotal(int x, int y) const {
      const uint8_t* p = At(x, y);
      return p[0] >= 80 && p[2] - p[0] >= 18 && p[1] - p[0] >= 0 && p[1] - p[0] <= 20;
    }
    bool IsComboText(int x, int y) const {
      const uint8_t* p = At(x, y);
      return p[0] >= 120 && std::abs(p[2] - p[0]) <= 12 && std::abs(p[1] - p[0]) <= 12;
    }
  };

  static std::optional<Image> Load(const std::string& file) {
    auto decoded = testsupport::ReadPng(file);
    if (!decoded) return std::nullopt;
    return Image{(*decoded)->width, (*decoded)->height, (*decoded)->rgba};
  }
};

TEST_F(ReadoutFlowTest, TotalsAndComboLinesNeverRunIntoEachOther) {
  for (const char* size : {"800x600", "1024x768", "1280x720", "1366x768"}) {
    SCOPED_TRACE(size);
    std::filesystem::remove_all(dataDir);
    const std::string file = ScreenPath(std::string("readout-ja-") + size + ".png");
    // K3o at the bottom left puts the card at the top right of the chart. Its Fold total reads
    // "フォールド 10.68", and one combo line "Kh3d  R 33.3 · C 0 · F 66.7".
    Run({"wait 40", "paste Raise: K3o:0.09,Kh3d:0.333", "wait 2", "move Table/Parent/K3o/ClickTarget",
         "wait 2", "screenshot " + file, "quit"},
        {.size = size, .lang = "ja_JP.UTF-8"});
    const auto image = Load(file);
    ASSERT_TRUE(image);

    // Only the chart is searched, so the controls around it (the gear is grey too) count for
    // nothing: its right edge is the last cell pixel across the middle of the screen, its top
    // the first cell pixel down that edge.
    int chartRight = -1, chartTop = -1;
    for (int x = 0; x < image->width; ++x)
      if (image->Is(x, image->height / 2, kFoldCell, 0)) chartRight = x;
    ASSERT_GT(chartRight, 0) << "no chart on screen";
    for (int y = 0; y < image->height && chartTop < 0; ++y)
      if (image->Is(chartRight - 1, y, kFoldCell, 0)) chartTop = y;

    // The card: a blank square of its back colour at the top right of the chart (the lines
    // between cells have the same colour but are far thinner), then out to the first cell on
    // either side.
    const auto blank = [&](int x0, int y0) {
      for (int y = y0; y < y0 + 12; ++y)
        for (int x = x0; x < x0 + 12; ++x)
          if (!image->Is(x, y, kCardBack, 2)) return false;
      return true;
    };
    int seedX = -1, seedY = -1;
    for (int y = chartTop; y < image->height / 2 && seedX < 0; y += 2)
      for (int x = chartRight - 12; x > image->width / 2; x -= 2)
        if (blank(x, y)) {
          seedX = x, seedY = y;
          break;
        }
    ASSERT_GE(seedX, 0) << "no card at the top right of the chart";
    int cardLeft = seedX, cardRight = seedX;
    while (cardLeft > 0 && !image->Is(cardLeft - 1, seedY, kFoldCell, 0)) --cardLeft;
    while (cardRight < chartRight && !image->Is(cardRight, seedY, kFoldCell, 0)) ++cardRight;

    // The Fold total's rows: the first run of rows from the top that hold its grey, in more
    // than a stray pixel or two where another text's edge passes through the same shade.
    int bandTop = -1, bandBottom = -1, foldLeft = image->width, foldRight = -1;
    for (int y = seedY; y < image->height / 2; ++y) {
      std::vector<int> xs;
      for (int x = cardLeft; x < cardRight; ++x)
        if (image->IsFoldTotal(x, y)) xs.push_back(x);
      const bool any = xs.size() >= 3;
      if (any) {
        if (bandTop < 0) bandTop = y;
        bandBottom = y;
        foldLeft = std::min(foldLeft, xs.front());
        foldRight = std::max(foldRight, xs.back());
      }
      if (!any && bandTop >= 0) break;
    }
    ASSERT_GE(bandTop, 0) << "no Fold total on the card";
    // The combo line beside it starts at the first near-white pixel right of the total's start.
    int comboLeft = cardRight;
    for (int y = bandTop; y <= bandBottom; ++y)
      for (int x = foldLeft; x < cardRight; ++x)
        if (image->IsComboText(x, y)) {
          comboLeft = std::min(comboLeft, x);
          break;
        }
    ASSERT_LT(comboLeft, cardRight) << "no combo line beside the Fold total";
    EXPECT_GE(comboLeft - foldRight, 3) << "the Fold total ends at x " << foldRight
                                        << " and the combo line beside it starts at x " << comboLeft;

    // Every line ends inside the card, clear of its right edge: the card's rows are those whose
    // left edge shows the card's back.
    int textRight = -1;
    for (int y = seedY; y < image->height / 2 && image->Is(cardLeft + 1, y, kCardBack, 2); ++y)
      for (int x = cardLeft; x < cardRight; ++x)
        if (image->IsComboText(x, y)) textRight = std::max(textRight, x);
    EXPECT_LT(textRight, cardRight - 3) << "a combo line runs to the card's edge at x " << cardRight;
  }
}

}  // namespace
