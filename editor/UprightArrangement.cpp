#include "editor/UprightArrangement.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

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

// The template's own placement of a node that an arrangement moved.
struct Original {
  engine::Ref<engine::Node> node;
  engine::Vec3 position;
  engine::Vec3 scale;
  bool active = true;
};

struct ArrangementState {
  std::vector<Original> originals;
  bool followsResizes = false;
};

ArrangementState& State() { return engine::Engine::Current().Statics<ArrangementState>(); }

// Records a node's template placement before its first change in an arrangement.
void Remember(engine::Node& node) {
  for (const Original& original : State().originals)
    if (original.node.get() == &node) return;
  State().originals.push_back(
      {&node, node.transform().localPosition(), node.transform().localScale(), node.activeSelf()});
}

void RestoreTemplate() {
  for (const Original& original : State().originals) {
    engine::Node* node = original.node.get();
    if (!node) continue;
    node->transform().SetLocalPosition(original.position);
    node->transform().SetLocalScale(original.scale);
    node->SetActive(original.active);
  }
  State().originals.clear();
}

struct Box {
  float left = 0, right = 0, bottom = 0, top = 0;
  bool empty = true;
  float width() const { return right - left; }
  float height() const { return top - bottom; }
  float centreX() const { return (left + right) / 2; }
  float centreY() const { return (top + bottom) / 2; }
  void Add(float x0, float y0, float x1, float y1) {
    if (empty) {
      *this = {x0, x1, y0, y1, false};
      return;
    }
    left = std::min(left, x0);
    right = std::max(right, x1);
    bottom = std::min(bottom, y0);
    top = std::max(top, y1);
  }
};

// The area a group of controls takes in its own coordinates: the hit areas of everything under
// it, and the anchor points of its texts (a caption without a hit area, such as a figure).
void Collect(const engine::Node& node, float x, float y, bool isGroup, Box& box) {
  const engine::Vec3 p = node.transform().localPosition();
  if (!isGroup) {
    x += p.x;
    y += p.y;
  }
  if (const auto* collider = node.GetComponent<engine::BoxCollider>()) {
    const engine::Vec3 size = collider->size();
    box.Add(x - size.x / 2, y - size.y / 2, x + size.x / 2, y + size.y / 2);
  } else if (node.GetComponent<engine::TextMesh>()) {
    box.Add(x, y, x, y);
  }
  for (size_t i = 0; i < node.childCount(); ++i) Collect(*node.child(i), x, y, false, box);
}

Box BoundsOf(const engine::Node& group) {
  Box box;
  Collect(group, 0, 0, true, box);
  return box;
}

// Makes the faces and hit areas under a control wider and taller by the factors, leaving its
// texts and icons as they are: a control that is too flat or too narrow for a finger at the
// row's scale grows to a finger's size without stretching its words.
void StretchFaces(engine::Node& node, float factorX, float factorY) {
  const bool face = node.name() == "Face" || node.name() == "Fill" || node.name() == "Ring";
  if (node.GetComponent<engine::BoxCollider>() || (face && node.GetComponent<engine::SpriteRenderer>())) {
    Remember(node);
    engine::Vec3 scale = node.transform().localScale();
    scale.x *= factorX;
    scale.y *= factorY;
    node.transform().SetLocalScale(scale);
  }
  for (size_t i = 0; i < node.childCount(); ++i) StretchFaces(*node.child(i), factorX, factorY);
}

// Puts a group's area, scaled by scale, with its centre at (x, y) of its parent.
void Place(engine::Node& group, const Box& box, float scale, float x, float y) {
  Remember(group);
  const engine::Vec3 old = group.transform().localPosition();
  group.transform().SetLocalPosition({x - scale * box.centreX(), y - scale * box.centreY(), old.z});
  group.transform().SetLocalScale({scale, scale, group.transform().localScale().z});
}

struct Item {
  engine::Node* node;
  Box box;
};

// One row of controls side by side, centred across the width.
struct Row {
  std::vector<Item> items;
  // The largest scale the row's controls are drawn at.
  float largest = 1;
  // A row of captions only (the live numbers, the equity figure) needs no finger's height.
  bool controls = true;
  float scale = 1;
  float height = 0;
};

constexpr float kGap = 18;
constexpr float kMargin = 14;
// The chart's cells, upright, are never flatter than this share of the landscape cell's height.
constexpr float kFlattestChart = 1.2f;
// The tallest the chart's cells get: a little more square than landscape, not a column of bars.
constexpr float kTallestChart = 1.9f;
// Hand labels are this share of a cell's height, at most this many units tall.
constexpr float kLabelShare = 0.55f;
constexpr float kLabelHeight = 11;  // a label's height at scale 1
constexpr float kLargestLabel = 3.0f;
// The strip under the chart: the readout, the notices and the map's colour keys.
constexpr float kStripHeight = 190;

void MeasureRow(Row& row, float width, float controlSide, float shrink) {
  float natural = 0;
  for (const Item& item : row.items) natural += item.box.width();
  // A narrow control (the settings gear) is laid out as wide as a finger needs.
  const float narrowest = controlSide * shrink / row.largest;
  natural = 0;
  for (const Item& item : row.items) natural += std::max(item.box.width(), narrowest);
  const float gaps = kGap * float(row.items.size() > 0 ? row.items.size() - 1 : 0);
  row.scale = std::min(row.largest * shrink, (width - gaps) / std::max(natural, 1.0f));
  row.height = 0;
  for (const Item& item : row.items)
    row.height =
        std::max({row.height, item.box.height() * row.scale, row.controls ? controlSide * shrink : 0.0f});
}

void LayRow(Row& row, float width, float top, float controlSide, float shrink) {
  const float side = controlSide * shrink;
  const auto widthOf = [&](const Item& item) { return std::max(item.box.width() * row.scale, side); };
  float total = kGap * float(row.items.size() - 1);
  for (const Item& item : row.items) total += widthOf(item);
  float x = -std::min(total, width) / 2;
  const float y = top - row.height / 2;
  for (const Item& item : row.items) {
    const float w = widthOf(item);
    Place(*item.node, item.box, row.scale, x + w / 2, y);
    const float h = item.box.height() * row.scale, natural = item.box.width() * row.scale;
    const float fx = natural > 0 && natural < side ? side / natural : 1.0f;
    const float fy = h > 0 && h < side ? side / h : 1.0f;
    if (fx > 1 || fy > 1) StretchFaces(*item.node, fx, fy);
    x += w + kGap;
  }
}

void Arrange(engine::Node& root) {
  // The screen's size in the editor's units: the camera shows kDesignHeight world units of
  // height, and the roots above the editor may be shrunk to keep the landscape design in view.
  const float parentScale = root.transform().lossyScale().y;
  const float aspect = float(engine::Device::ScreenWidth()) / float(engine::Device::ScreenHeight());
  const float screenHeight = engine::Camera::kDesignHeight / parentScale;
  const float screenWidth = screenHeight * aspect;
  const float width = screenWidth - 2 * kMargin;
  const float controlSide = UprightArrangement::kControlShare * screenWidth;

  const auto find = [&root](const char* path) { return root.Find(path); };
  const auto item = [&](const char* path) -> std::optional<Item> {
    engine::Node* node = find(path);
    if (!node) return std::nullopt;
    Box box = BoundsOf(*node);
    // A caption alone (the equity figure) has only its anchor: it gets a text's room around it.
    if (box.width() < 1) {
      box.left -= 70;
      box.right += 70;
      box.bottom -= 12;
      box.top += 12;
    }
    return Item{node, box};
  };
  const auto row = [&](float largest, std::initializer_list<const char*> paths) {
    Row r;
    r.largest = largest;
    for (const char* path : paths)
      if (std::optional<Item> i = item(path)) r.items.push_back(*i);
    return r;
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

  // The chart: its cells' area in the template, from the cell template's hit area and spacing.
  engine::Node* table = find("Table");
  engine::Node* cellBase = find(TitlePaths::kTableBase);
  if (!table || !cellBase) return;
  const engine::Vec3 first = cellBase->transform().localPosition();
  const float chartLeft = first.x - Layout_Title::kCellWidth / 2;
  const float chartTop = first.y + Layout_Title::kCellHeight / 2;
  const float chartWidth = Layout_Title::kCellWidth * 13, chartHeight = Layout_Title::kCellHeight * 13;

  // What the rows need at full size; when the screen is too short for them and a chart of
  // fair height, every row shrinks by the same share.
  const auto rowsHeight = [&](float shrink) {
    float sum = 0;
    MeasureRow(tabs, width, controlSide, shrink);
    sum += tabs.height + kGap;
    for (Row& r : below) {
      MeasureRow(r, width, controlSide, shrink);
      sum += r.height + kGap;
    }
    return sum + kStripHeight * shrink + kGap;
  };
  const float available = screenHeight - 2 * kMargin;
  float shrink = 1;
  const float flattest = chartHeight * kFlattestChart;
  if (rowsHeight(1) + flattest > available) shrink = std::max(0.3f, (available - flattest) / rowsHeight(1));
  const float rows = rowsHeight(shrink);
  const float scaleX = width / chartWidth;
  const float scaleY = std::clamp((available - rows) / chartHeight, 0.5f, kTallestChart);

  float top = screenHeight / 2 - kMargin;
  LayRow(tabs, width, top, controlSide, shrink);
  top -= tabs.height + kGap;

  // The chart under the tabs, across the width. The cells' labels keep their proportions and
  // grow with the cells, so a hand's name stays legible on a phone.
  Remember(*table);
  const float left = -width / 2;
  table->transform().SetLocalPosition(
      {left - chartLeft * scaleX, top - chartTop * scaleY, table->transform().localPosition().z});
  table->transform().SetLocalScale({scaleX, scaleY, 1});
  const float label =
      std::min(kLargestLabel, kLabelShare * Layout_Title::kCellHeight * scaleY / kLabelHeight);
  for (const engine::Ref<CellController>& ref : Layout_Title::state().cellControllers) {
    CellController* cell = ref.get();
    if (!cell) continue;
    for (const char* part : {CellPaths::kHandName, "EquityValue"}) {
      if (engine::Node* text = cell->node().Find(part)) {
        Remember(*text);
        text->transform().SetLocalScale({label / scaleX, label / scaleY, 1});
      }
    }
  }
  if (engine::Node* frame = find("ChartFrame")) {
    Remember(*frame);
    const engine::Vec3 p = frame->transform().localPosition(), s = frame->transform().localScale();
    frame->transform().SetLocalPosition(
        {left + (p.x - chartLeft) * scaleX, top + (p.y - chartTop) * scaleY, p.z});
    frame->transform().SetLocalScale({s.x * scaleX, s.y * scaleY, s.z});
  }
  top -= chartHeight * scaleY + kGap;

  // The strip: the readout across its top, a notice or a colour key along its bottom.
  const float strip = kStripHeight * shrink;
  HandReadout::Dock(HandReadout::DockArea{left, top, width, strip * 0.7f});
  for (const char* path : {TitlePaths::kMessage, "MistakeLegend", "EquityLegend"}) {
    if (engine::Node* node = find(path)) {
      Remember(*node);
      const float s = std::min(1.6f * shrink, width / 900.0f);
      const engine::Vec3 p = node->transform().localPosition();
      node->transform().SetLocalPosition({0, top - strip + 24 * s, p.z});
      node->transform().SetLocalScale({s, s, 1});
    }
  }
  top -= strip + kGap;

  for (Row& r : below) {
    LayRow(r, width, top, controlSide, shrink);
    top -= r.height + kGap;
  }

  // The landscape's side panel and the title have no place upright; the background covers the
  // whole tall screen.
  for (const char* path : {"Panel", TitlePaths::kTitle}) {
    if (engine::Node* node = find(path)) {
      Remember(*node);
      node->SetActive(false);
    }
  }
  if (engine::Node* background = find("Background")) {
    Remember(*background);
    const engine::Vec3 s = background->transform().localScale();
    background->transform().SetLocalScale(
        {std::max(s.x, screenWidth / 100 + 1), screenHeight / 100 + 1, s.z});
  }
}

}  // namespace

bool UprightArrangement::Upright() { return engine::Device::ScreenHeight() > engine::Device::ScreenWidth(); }

void UprightArrangement::Apply(engine::Node& screenRoot) {
  ArrangementState& s = State();
  if (!s.followsResizes) {
    s.followsResizes = true;
    // Registered after the start scene's own listener, so the roots are already scaled for the
    // new size when this one runs. It holds nothing of the screen: it finds the open one.
    engine::Device::AddScreenSizeListener([](int, int) {
      if (Layout_Title* screen = Layout_Title::self().get()) Apply(screen->node());
    });
  }
  RestoreTemplate();
  HandReadout::Dock(std::nullopt);
  if (Upright()) Arrange(screenRoot);
  HandReadout::Refresh();
}
