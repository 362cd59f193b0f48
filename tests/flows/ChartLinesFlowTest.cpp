// The chart stays crisp at every screen size: all 14 lines across it and all 14 down it show
// in the screenshot, every cell is as wide and as tall as every other, and every line between
// two cells is as thick as every other, never less than a pixel. At a scale that is not a
// whole number (800 × 600 draws the design at 0.625 pixels a unit) cell edges rounded one by
// one would swallow some lines and double others.
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/ImageDecoder.h"
#include "tests/flows/FlowFixture.h"
#include "tests/support/PngFile.h"

namespace {

class ChartLinesFlowTest : public FlowFixture {
 protected:
  struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool IsCell(int x, int y) const {
      // A fresh slot folds every hand: every cell shows the fold colour.
      const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      return p[0] == kFold[0] && p[1] == kFold[1] && p[2] == kFold[2];
    }
  };
  static constexpr uint8_t kFold[3] = {86, 102, 123};

  static std::optional<Image> Load(const std::string& file) {
    auto decoded = testsupport::ReadPng(file);
    if (!decoded) return std::nullopt;
    const std::shared_ptr<const engine::Image>& image = *decoded;
    return Image{image->width, image->height, image->rgba};
  }

  // Runs of cell pixels along a scan line, as [start, end) pairs; runs shorter than `shortest`
  // (a stray pixel of the same colour in a label) are not cells.
  static std::vector<std::pair<int, int>> Runs(const std::vector<bool>& line, int shortest) {
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < int(line.size());) {
      if (!line[size_t(i)]) {
        ++i;
        continue;
      }
      int end = i;
      while (end < int(line.size()) && line[size_t(end)]) ++end;
      if (end - i >= shortest) runs.push_back({i, end});
      i = end;
    }
    return runs;
  }

  // Thirteen cells along the scan, equal in size, with equal lines of at least a pixel between
  // them and a line on either side.
  static void ExpectThirteenEvenCells(const std::vector<bool>& line, int shortest, const char* direction) {
    SCOPED_TRACE(direction);
    std::vector<std::pair<int, int>> runs = Runs(line, shortest);
    // The scan may run on into other controls after the chart; the chart is the first 13.
    ASSERT_GE(runs.size(), 13u);
    runs.resize(13);
    ASSERT_GT(runs.front().first, 0) << "no line before the first cell";
    ASSERT_FALSE(line[size_t(runs.back().second)]) << "no line after the last cell";
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].second - runs[i].first, runs[0].second - runs[0].first) << "cell " << i;
      if (i == 0) continue;
      const int gap = runs[i].first - runs[i - 1].second;
      EXPECT_GE(gap, 1) << "line " << i;
      EXPECT_EQ(gap, runs[1].first - runs[0].second) << "line " << i;
    }
  }
};

TEST_F(ChartLinesFlowTest, EveryLineOfTheChartShowsAtEverySize) {
  for (const char* size : {"800x600", "1024x768", "1366x768", "1280x720", "2560x1440"}) {
    SCOPED_TRACE(size);
    std::filesystem::remove_all(dataDir);
    const std::string file = ScreenPath(std::string("chart-") + size + ".png");
    Run({"wait 40", "screenshot " + file, "quit"}, {.size = size});
    const auto image = Load(file);
    ASSERT_TRUE(image);
    // The chart's top-left cell: the first cell-coloured pixel from the top, then from the left.
    int top = -1, left = -1;
    for (int y = 0; y < image->height && top < 0; ++y)
      for (int x = 0; x < image->width / 2; ++x)
        if (image->IsCell(x, y)) {
          top = y, left = x;
          break;
        }
    ASSERT_GE(top, 0) << "no cell on screen";
    for (int x = left; x > 0 && image->IsCell(x - 1, top + 1); --x) left = x - 1;
    // Scans a few pixels inside the first column's left edge and the first row's bottom edge,
    // clear of the centred labels (and of the development build's frame counter, which sits over
    // the first cell's top).
    int bottom = top;
    while (bottom < image->height && image->IsCell(left + 2, bottom)) ++bottom;
    const int shortest = image->height / 60;
    std::vector<bool> across, down;
    for (int x = 0; x < image->width; ++x) across.push_back(image->IsCell(x, bottom - 3));
    for (int y = 0; y < image->height; ++y) down.push_back(image->IsCell(left + 2, y));
    ExpectThirteenEvenCells(across, shortest, "columns");
    ExpectThirteenEvenCells(down, shortest, "rows");
  }
}

}  // namespace
