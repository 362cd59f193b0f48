#include "editor/UprightArrangement.h"

#include <algorithm>
#include <vector>

#include "editor/ArrangedNodes.h"
#include "editor/HandReadout.h"
#include "editor/Layout_Title.h"
#include "editor/TitlePaths.h"
#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"

namespace {

using Box = ArrangedNodes::Box;
using Item = ArrangedNodes::Item;
using Row = ArrangedNodes::Row;

constexpr float kGap = 18;
// The widest live number in the template's units at scale 1.
constexpr float kWidestStat = 145;
constexpr float kMargin = 14;
// The chart's cells, upright, are never flatter than this share of the landscape cell's height.
constexpr float kFlattestChart = 1.2f;
// The tallest the chart's cells get: a little more square than landscape, not a column of bars.
constexpr float kTallestChart = 1.9f;
// The strip under the chart: the readout, then a row for the notices and the map's colour keys,
// whose widest line (a key; a long notice) is about this many units at scale 1.
constexpr float kKeyRowHeight = 35, kWidestKey = 560;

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
  // The live numbers side by side, each as large as a third of the width lets it be: they are
  // left-aligned texts, "Fold 100.0 % · 1326" at the most, which run on to the right of their
  // anchors.
  Row stats = row(2.4f, {"Stats/Raise", "Stats/Call", "Stats/Fold"});
  for (Item& stat : stats.items) stat.box = {0, kWidestStat, -12, 12, false};
  stats.controls = false;
  below.push_back(stats);
  below.push_back(row(2.8f, {"UI/Raise"}));
  below.push_back(row(2.8f, {"UI/Call"}));
  below.push_back(row(2.8f, {"UI/Fold"}));
  below.push_back(row(2.0f, {"UI/Suit", "UI/OutOfRange", "UI/Legend"}));
  // The equity figure, a caption, ends the equity controls' row.
  below.push_back(row(
      3.4f, {"UI/Equity/Hero", "UI/Equity/Vs", "UI/Equity/VsAction", "UI/Equity/Map", "UI/Equity/Figure"}));
  below.push_back(row(2.5f, {"Drill", "Load", "Mistakes", "Setting"}));
  below.push_back(row(3.0f, {"UI/Undo", "UI/Redo", "Reset"}));

  const float chartHeight = Layout_Title::kCellHeight * 13;
  if (!find("Table") || !find(TitlePaths::kTableBase)) return;

  // The strip under the chart keeps its size whatever the rows need: the readout across the width
  // in three rows, its smallest words (the mixes) some 11 CSS px to the em on a phone, and a row
  // for a notice or a map's key under it, as large.
  const float readoutHeight = HandReadout::kColumnHeight * width / HandReadout::kColumnWidth;
  const float keyScale = width / kWidestKey;
  const float strip = readoutHeight + kKeyRowHeight * keyScale;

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
    return sum + strip + kGap;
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

  // The strip: the readout across its top, a notice or a colour key under it, covering neither.
  HandReadout::Dock(HandReadout::DockArea{left, top, width, readoutHeight});
  for (const char* path : {TitlePaths::kMessage, "MistakeLegend", "EquityLegend"}) {
    if (engine::Node* node = find(path)) {
      ArrangedNodes::Remember(*node);
      const engine::Vec3 p = node->transform().localPosition();
      node->transform().SetLocalPosition({0, top - strip + kKeyRowHeight * keyScale / 2, p.z});
      node->transform().SetLocalScale({keyScale, keyScale, 1});
    }
  }
  // The notice's hit area, while it offers an undo, is a finger's height; the readout it reaches
  // into takes no input.
  if (engine::Node* target = root.Find(NodePath::Join({TitlePaths::kMessage, TitlePaths::kMessageTarget})))
    if (const Box box = ArrangedNodes::BoundsOf(*target); box.height() > 0)
      ArrangedNodes::StretchFaces(*target, 1, std::max(1.0f, controlSide / (box.height() * keyScale)));
  top -= strip + kGap;

  for (Row& r : below) {
    ArrangedNodes::LayRow(r, width, 0, top, controlSide, shrink, kGap);
    top -= r.height + kGap;
  }

  ArrangedNodes::FillScreen(root, screenWidth, screenHeight);
}

bool UprightArrangement::Upright() { return engine::Device::ScreenHeight() > engine::Device::ScreenWidth(); }
