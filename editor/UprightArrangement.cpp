#include "editor/UprightArrangement.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "editor/ArrangedNodes.h"
#include "editor/CellController.h"
#include "editor/CellPaths.h"
#include "editor/HandReadout.h"
#include "editor/Layout_Title.h"
#include "editor/TitlePaths.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/input/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace {

using Box = ArrangedNodes::Box;
using Item = ArrangedNodes::Item;
using Row = ArrangedNodes::Row;

constexpr float kGap = 18;
constexpr float kMargin = 14;
// The chart's cells, upright, are never flatter than this share of the landscape cell's height.
constexpr float kFlattestChart = 1.2f;
// The tallest the chart's cells get: a little more square than landscape, not a column of bars.
constexpr float kTallestChart = 1.9f;
// The strip under the chart: the readout, the notices and the map's colour keys.
constexpr float kStripHeight = 190;

}  // namespace

void UprightArrangement::Arrange(engine::Node& root) {
  // The screen's size in the editor's units: the camera shows kDesignHeight world units of
  // height, and the roots above the editor may be shrunk to keep the landscape design in view.
  const float parentScale = root.transform().lossyScale().y;
  const float aspect = float(engine::Device::ScreenWidth()) / float(engine::Device::ScreenHeight());
  const float screenHeight = engine::Camera::kDesignHeight / parentScale;
  const float screenWidth = screenHeight * aspect;
  const float width = screenWidth - 2 * kMargin;
  const float controlSide = UprightArrangement::kControlShare * screenWidth;

  const auto find = [&root](const char* path) { return root.Find(path); };
  const auto row = [&root](float largest, std::initializer_list<const char*> paths) {
    return ArrangedNodes::RowOf(root, largest, paths);
  };

  Row tabs = row(3.0f, {"Tab"});
  std::vector<Row> below;
  Row stats = row(1.6f, {"Stats"});
  // The live numbers are left-aligned texts: their last line runs on to the right of its anchor.
  if (!stats.items.empty()) stats.items.front().box.right += 200;
  stats.controls = false;
  below.push_back(stats);
  below.push_back(row(2.8f, {"UI/Raise"}));
  below.push_back(row(2.8f, {"UI/Call"}));
  below.push_back(row(2.8f, {"UI/Fold"}));
  below.push_back(row(2.0f, {"UI/Suit", "UI/OutOfRange", "UI/Legend"}));
  below.push_back(row(3.4f, {"UI/Equity/Hero", "UI/Equity/Vs", "UI/Equity/VsAction", "UI/Equity/Map"}));
  Row figure = row(2.0f, {"UI/Equity/Figure"});
  figure.controls = false;
  below.push_back(figure);
  below.push_back(row(2.5f, {"Drill", "Load", "Mistakes", "Setting"}));
  below.push_back(row(3.0f, {"UI/Undo", "UI/Redo", "Reset"}));

  const float chartHeight = Layout_Title::kCellHeight * 13;
  if (!find("Table") || !find(TitlePaths::kTableBase)) return;

  // What the rows need at full size; when the screen is too short for them and a chart of
  // fair height, every row shrinks by the same share.
  const auto rowsHeight = [&](float shrink) {
    float sum = 0;
    ArrangedNodes::MeasureRow(tabs, width, controlSide, shrink, kGap);
    sum += tabs.height + kGap;
    for (Row& r : below) {
      ArrangedNodes::MeasureRow(r, width, controlSide, shrink, kGap);
      sum += r.height + kGap;
    }
    return sum + kStripHeight * shrink + kGap;
  };
  const float available = screenHeight - 2 * kMargin;
  float shrink = 1;
  const float flattest = chartHeight * kFlattestChart;
  if (rowsHeight(1) + flattest > available) shrink = std::max(0.3f, (available - flattest) / rowsHeight(1));
  const float rows = rowsHeight(shrink);
  const float scaleY = std::clamp((available - rows) / chartHeight, 0.5f, kTallestChart);

  float top = screenHeight / 2 - kMargin;
  ArrangedNodes::LayRow(tabs, width, 0, top, controlSide, shrink, kGap);
  top -= tabs.height + kGap;

  // The chart under the tabs, across the width.
  const float left = -width / 2;
  ArrangedNodes::PlaceChart(root, left, top, width, chartHeight * scaleY);
  top -= chartHeight * scaleY + kGap;

  // The strip: the readout across its top, a notice or a colour key along its bottom.
  const float strip = kStripHeight * shrink;
  HandReadout::Dock(HandReadout::DockArea{left, top, width, strip * 0.7f});
  for (const char* path : {TitlePaths::kMessage, "MistakeLegend", "EquityLegend"}) {
    if (engine::Node* node = find(path)) {
      ArrangedNodes::Remember(*node);
      const float s = std::min(1.6f * shrink, width / 900.0f);
      const engine::Vec3 p = node->transform().localPosition();
      node->transform().SetLocalPosition({0, top - strip + 24 * s, p.z});
      node->transform().SetLocalScale({s, s, 1});
    }
  }
  top -= strip + kGap;

  for (Row& r : below) {
    ArrangedNodes::LayRow(r, width, 0, top, controlSide, shrink, kGap);
    top -= r.height + kGap;
  }

  // The landscape's side panel and the title have no place upright; the background covers the
  // whole tall screen.
  for (const char* path : {"Panel", TitlePaths::kTitle}) {
    if (engine::Node* node = find(path)) {
      ArrangedNodes::Remember(*node);
      node->SetActive(false);
    }
  }
  if (engine::Node* background = find("Background")) {
    ArrangedNodes::Remember(*background);
    const engine::Vec3 s = background->transform().localScale();
    background->transform().SetLocalScale(
        {std::max(s.x, screenWidth / 100 + 1), screenHeight / 100 + 1, s.z});
  }
}

bool UprightArrangement::Upright() { return engine::Device::ScreenHeight() > engine::Device::ScreenWidth(); }
