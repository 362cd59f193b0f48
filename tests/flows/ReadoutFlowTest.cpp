// The docked hand readout as a user sees it, in both languages at small and large screens: it
// stands in its own strip under the action band, so no cell of the chart is covered, and its
// columns keep apart even where small screens raise its text to a legible size (the longest
// total, "フォールド 10.68", is wider than the English one). The screenshot is read by colour.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/flows/FlowFixture.h"
#include "tests/support/PngFile.h"

namespace {

struct Rgb {
  int r, g, b;
};
// A folded cell, which the chart is made of in a slot that raises only K3o, and the readout's
// back.
constexpr Rgb kFoldCell{86, 102, 123};
constexpr Rgb kReadoutBack{11, 14, 18};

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
    // Text on the dark back: anything clearly brighter than it.
    bool IsText(int x, int y) const {
      const uint8_t* p = At(x, y);
      return p[0] + p[1] + p[2] >= 3 * 60;
    }
  };

  static std::optional<Image> Load(const std::string& file) {
    auto decoded = testsupport::ReadPng(file);
    if (!decoded) return std::nullopt;
    return Image{(*decoded)->width, (*decoded)->height, (*decoded)->rgba};
  }
};

TEST_F(ReadoutFlowTest, DockedUnderTheBandWithItsColumnsApart) {
  for (const char* lang : {"en_US.UTF-8", "ja_JP.UTF-8"})
    for (const char* size : {"800x450", "800x600", "1280x720", "1366x768"}) {
      SCOPED_TRACE(std::string(lang) + " " + size);
      std::filesystem::remove_all(dataDir);
      const std::string file = ScreenPath(std::string("readout-") + lang + "-" + size + ".png");
      // K3o's Fold total reads "フォールド 10.68" and it has two mixes; it stands at the bottom
      // left, right above where the readout is docked. The paste's notice is let go first.
      Run({"wait 40", "paste Raise: K3o:0.09,Kh3d:0.333", "wait 7s", "move Table/Parent/K3o/ClickTarget",
           "wait 2", "screenshot " + file, "quit"},
          {.size = size, .lang = lang});
      const auto image = Load(file);
      ASSERT_TRUE(image);

      // The chart's lowest cell row: the last row down the screen's left quarter showing a
      // folded cell.
      int chartBottom = -1;
      for (int y = 0; y < image->height; ++y)
        if (image->Is(image->width / 4, y, kFoldCell, 0)) chartBottom = y;
      ASSERT_GT(chartBottom, 0) << "no chart on screen";

      // The readout's rows: the run of rows at the bottom whose left end shows its back.
      const int probeX = image->width / 200 + 2;
      int top = -1, bottom = -1;
      for (int y = image->height - 1; y > chartBottom; --y) {
        if (image->Is(probeX, y, kReadoutBack, 2)) {
          if (bottom < 0) bottom = y;
          top = y;
        } else if (bottom >= 0) {
          break;
        }
      }
      ASSERT_GE(top, 0) << "no readout under the chart";
      EXPECT_GT(top, chartBottom) << "the readout reaches into the chart";

      // Its columns of text, read along the readout's rows: runs of columns holding text, with
      // the gaps between words closed up. Hand, Raise, Call, Fold, the note and the mixes each
      // make one run when they keep apart; columns that ran into each other would make fewer.
      std::vector<bool> ink(size_t(image->width), false);
      for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < image->width; ++x)
          if (image->IsText(x, y)) ink[size_t(x)] = true;
      const int gap = std::max(8, image->width / 90);
      int runs = 0, blank = gap;
      for (int x = 0; x < image->width; ++x) {
        if (ink[size_t(x)]) {
          if (blank >= gap) ++runs;
          blank = 0;
        } else {
          ++blank;
        }
      }
      EXPECT_EQ(runs, 5) << "hand, three totals and the mixes (the note is empty) should stand apart";
    }
}

// On a phone held upright the readout stands in three rows across the width, the hand and its
// totals on the top one. The longest total, the Japanese "フォールド 10.68", must end on the
// readout's back, short of its right end, with the totals still apart from each other.
TEST_F(ReadoutFlowTest, UprightTheTotalsRowFitsTheReadoutInBothLanguages) {
  for (const char* lang : {"en_US.UTF-8", "ja_JP.UTF-8"})
    for (const char* size : {"390x844", "720x1280"}) {
      SCOPED_TRACE(std::string(lang) + " " + size);
      std::filesystem::remove_all(dataDir);
      const std::string file = ScreenPath(std::string("readout-upright-") + lang + "-" + size + ".png");
      Run({"wait 40", "paste Raise: K3o:0.09,Kh3d:0.333", "wait 7s", "move Table/Parent/K3o/ClickTarget",
           "wait 2", "screenshot " + file, "quit"},
          {.size = size, .lang = lang});
      const auto image = Load(file);
      ASSERT_TRUE(image);
      // The chart's lowest cell row: the end of the first block of rows showing folded cells
      // (the Fold controls further down share their colour); a hand's label breaks the block for
      // less than a cell's height.
      int chartBottom = -1;
      const int cellBreak = std::max(20, image->height / 30);
      for (int y = 0; y < image->height && (chartBottom < 0 || y - chartBottom < cellBreak); ++y)
        if (image->Is(image->width / 4, y, kFoldCell, 0)) chartBottom = y;
      ASSERT_GT(chartBottom, 0) << "no chart on screen";
      // The readout: the first run of rows under the chart whose left end shows its back, taller
      // than the chart's frame, which has the same colour.
      const int probeX = image->width / 100 + 2;
      int top = -1, bottom = -1;
      for (int y = chartBottom + 1; y < image->height; ++y) {
        if (image->Is(probeX, y, kReadoutBack, 2)) {
          if (top < 0) top = y;
          bottom = y;
        } else if (top >= 0 && bottom - top >= image->height / 40) {
          break;
        } else {
          top = -1;
        }
      }
      ASSERT_GE(top, 0) << "no readout under the chart";
      // The back's right end, on its first row, which holds no text.
      int backRight = -1;
      for (int x = 0; x < image->width; ++x)
        if (image->Is(x, top, kReadoutBack, 2)) backRight = x;
      // The top row is the upper third of the readout.
      const int rowBottom = top + (bottom - top) / 3;
      std::vector<bool> ink(size_t(image->width), false);
      for (int y = top; y <= rowBottom; ++y)
        for (int x = 0; x < image->width; ++x)
          if (image->IsText(x, y)) ink[size_t(x)] = true;
      int lastInk = -1, runs = 0, blank = 1 << 20;
      // Columns closer than an em (some 13 px on the phone) have run into each other; a word's
      // space is narrower.
      const int gap = std::max(10, image->width / 30);
      for (int x = 0; x < image->width; ++x) {
        if (ink[size_t(x)]) {
          if (blank >= gap) ++runs;
          blank = 0;
          lastInk = x;
        } else {
          ++blank;
        }
      }
      EXPECT_LT(lastInk, backRight - 2) << "the last total runs off the readout's right end";
      EXPECT_EQ(runs, 4) << "the hand and three totals should stand apart";
    }
}

}  // namespace
