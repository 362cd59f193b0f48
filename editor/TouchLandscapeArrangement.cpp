#include "editor/TouchLandscapeArrangement.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "editor/ArrangedNodes.h"
#include "editor/EditorMessage.h"
#include "editor/HandReadout.h"
#include "editor/TitlePaths.h"
#include "editor/UprightArrangement.h"
#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/input/BoxCollider.h"
#include "engine/render/Camera.h"
#include "range/HandChart.h"

namespace {

using Item = ArrangedNodes::Item;
using Row = ArrangedNodes::Row;

// The template's flattest controls (the tabs and the header's buttons), in its units.
constexpr float kFlattestControl = 34;
// The height of a phone held sideways, in CSS px, and the most a taller screen grows the controls.
constexpr float kPhoneHeightCss = 390, kMostGrowth = 1.5f;
// Around the screen's edge and between controls, in CSS px.
constexpr float kMarginCss = 4, kGapCss = 3;
// The actions' columns: the scale of their controls (a mix control is 100 units wide, a
// percentage button 56), and of the live numbers above them.
constexpr float kColumnScale = 1.0f;
// Text this many CSS px to the em reads at arm's length on a phone.
constexpr float kReadableCss = 11;
// The live numbers' and the notice's ems in the template's units, and the widest live number in
// ems ("Raise 100.0 % · 1326").
constexpr float kStatsEm = 14, kStatsWidestEms = 11, kMessageEm = 15;
// The readout's mixes, its smallest words, are drawn no larger than this many CSS px to the em.
constexpr float kReadoutMixEm = 13, kWidestReadout = 11;

void SetPlace(engine::Node& node, float x, float y, float scale) {
  ArrangedNodes::Remember(node);
  const engine::Vec3 p = node.transform().localPosition();
  node.transform().SetLocalPosition({x, y, p.z});
  node.transform().SetLocalScale({scale, scale, node.transform().localScale().z});
}

// Moves a laid-out control to the top of its row and puts the action colours' key in the rest of
// the row's height under it, as large as fits (at most the control's scale).
void PutKeyUnder(engine::Node& root, const Item& control, float rowTop, float rowHeight, float side,
                 float gap) {
  std::optional<Item> key = ArrangedNodes::ItemAt(root, "UI/Legend");
  if (!key) return;
  engine::Transform& tf = control.node->transform();
  const float scale = tf.localScale().y;
  const float x = tf.localPosition().x + scale * control.box.centreX();
  const float tall = std::max(control.box.height() * scale, side);
  const engine::Vec3 p = tf.localPosition();
  tf.SetLocalPosition({p.x, rowTop - tall / 2 - scale * control.box.centreY(), p.z});
  const float room = rowHeight - tall - gap;
  const float keyScale =
      std::min({scale, room / key->box.height(), control.box.width() * scale / key->box.width()});
  if (keyScale > 0) ArrangedNodes::Place(*key->node, key->box, keyScale, x, rowTop - tall - gap - room / 2);
}

}  // namespace

bool TouchLandscapeArrangement::Suits() {
  if (!engine::Device::TouchFirst() || UprightArrangement::Upright()) return false;
  const float cssHeight = float(engine::Device::ScreenHeight()) / engine::Device::PixelRatio();
  return kFlattestControl / engine::Camera::kDesignHeight * cssHeight < kLeastControlCss;
}

void TouchLandscapeArrangement::Arrange(engine::Node& root) {
  // The screen in the editor's units (see UprightArrangement) and how many make a CSS pixel.
  const float parentScale = root.transform().lossyScale().y;
  const float aspect = float(engine::Device::ScreenWidth()) / float(engine::Device::ScreenHeight());
  const float screenHeight = engine::Camera::kDesignHeight / parentScale;
  const float screenWidth = screenHeight * aspect;
  // On a screen taller than a phone's (a tablet held sideways) everything but the chart grows
  // with it, up to half as large again, so the bands do not stay a phone's size.
  const float cssHeight = float(engine::Device::ScreenHeight()) / engine::Device::PixelRatio();
  const float grow = std::clamp(cssHeight / kPhoneHeightCss, 1.0f, kMostGrowth);
  const float css = screenHeight / cssHeight * grow;
  // The template's scales below are a phone's; elsewhere they follow the size of a CSS px.
  const float unitScale = css / (engine::Camera::kDesignHeight / kPhoneHeightCss);
  const float columnScale = kColumnScale * unitScale;
  const float margin = kMarginCss * css, gap = kGapCss * css;
  const float top = screenHeight / 2 - margin, bottom = -screenHeight / 2 + margin;
  const float available = top - bottom;

  const auto row = [&root, unitScale](float largest, std::initializer_list<const char*> paths) {
    return ArrangedNodes::RowOf(root, largest * unitScale, paths);
  };
  // The left band: rows as wide as the four slot tabs side by side.
  std::vector<Row> left;
  left.push_back(row(1.5f, {"Tab"}));
  left.push_back(row(1.5f, {"Drill", "Load"}));
  left.push_back(row(1.5f, {"Mistakes", "Setting"}));
  left.push_back(row(1.3f, {"UI/Suit", "UI/OutOfRange"}));
  left.push_back(row(1.3f, {"UI/Equity/Hero", "UI/Equity/Vs", "UI/Equity/VsAction", "UI/Equity/Map"}));
  Row figure = row(1.0f, {"UI/Equity/Figure"});
  figure.controls = false;
  left.push_back(figure);
  left.push_back(row(1.5f, {"UI/Undo", "UI/Redo", "Reset"}));
  // The finger's size the screen has room for, from kControlCss down to the least.
  float side = kControlCss * css, leftWidth = 0;
  for (float sideCss = kControlCss; sideCss >= kLeastControlCss; sideCss -= 1) {
    side = sideCss * css;
    leftWidth = 4 * side + 3 * gap;
    float height = -gap;
    for (Row& r : left) {
      ArrangedNodes::MeasureRow(r, leftWidth, side, 1, gap);
      height += r.height + gap;
    }
    if (height <= available) break;
  }
  const float leftX = -screenWidth / 2 + margin;
  float y = top;
  for (Row& r : left) {
    ArrangedNodes::LayRow(r, leftWidth, leftX + leftWidth / 2, y, side, 1, gap);
    // The suits stand two high, the out-of-range button beside them one high: it moves to the
    // row's top and the colour key takes the room under it.
    if (r.items.size() == 2 && r.items[1].node == root.Find("UI/OutOfRange"))
      PutKeyUnder(root, r.items[1], y, r.height, side, gap);
    y -= r.height + gap;
  }

  // The right band: the live numbers, then a column for each action (its mix control over its
  // percentage buttons).
  const float column = std::max(side, 100 * columnScale);
  const float rightWidth = 3 * column + 2 * gap;
  const float rightX = screenWidth / 2 - margin - rightWidth;
  y = top;
  const float statsScale = std::min(kReadableCss * css / kStatsEm, rightWidth / (kStatsWidestEms * kStatsEm));
  const float statsLine = 1.3f * kStatsEm * statsScale;
  for (std::string_view action : HandChart::kActionNames) {
    if (engine::Node* stat = root.Find("Stats/" + std::string(action)))
      SetPlace(*stat, rightX, y - statsLine / 2, statsScale);
    y -= statsLine;
  }
  const float statsBottom = y;
  y -= gap;
  float columnsBottom = y;
  for (size_t k = 0; k < HandChart::kActionNames.size(); ++k) {
    engine::Node* group = root.Find("UI/" + std::string(HandChart::kActionNames[k]));
    if (!group) continue;
    // The group stays where the template has it; its controls are stacked in the column.
    const float x = rightX + column / 2 + float(k) * (column + gap);
    float cy = y;
    for (size_t i = 0; i < group->childCount(); ++i) {
      engine::Node& control = *group->child(i);
      const ArrangedNodes::Box box = ArrangedNodes::BoundsOf(control);
      const float tall = std::max(box.height() * columnScale, side);
      ArrangedNodes::PlaceControl(control, box, columnScale, x - group->transform().localPosition().x,
                                  cy - tall / 2 - group->transform().localPosition().y, side);
      cy -= tall + gap;
    }
    columnsBottom = std::min(columnsBottom, cy);
  }
  // A notice and a map's colour key stand over the live numbers: they cover no cell, no control
  // and not the readout, and the numbers come back when they go.
  const float overStats = (top + statsBottom) / 2;
  if (engine::Node* message = root.Find(TitlePaths::kMessage)) {
    const float scale = kReadableCss * css / kMessageEm;
    SetPlace(*message, rightX + rightWidth / 2, overStats, scale);
    EditorMessage::SetRoom(rightWidth / scale);
    // Its back covers the live numbers' whole height, and so does its hit area while it offers
    // an undo, for a finger.
    for (const char* part : {TitlePaths::kMessageBack, TitlePaths::kMessageTarget}) {
      engine::Node* node = message->Find(part);
      if (!node) continue;
      ArrangedNodes::Remember(*node);
      const auto* box = node->GetComponent<engine::BoxCollider>();
      const float height = box ? box->size().y : 100.0f;
      engine::Vec3 s = node->transform().localScale();
      s.y = (top - statsBottom) / (height * scale);
      node->transform().SetLocalScale(s);
    }
  }
  for (const char* key : {"MistakeLegend", "EquityLegend"})
    if (std::optional<Item> item = ArrangedNodes::ItemAt(root, key))
      ArrangedNodes::Place(*item->node, item->box, std::min(unitScale, rightWidth / (item->box.width() + 40)),
                           rightX + rightWidth / 2, overStats);

  // The chart between the bands, as tall as the screen less the readout's strip under it. The
  // strip runs on under the mix columns where they leave room, so the readout's words are drawn
  // larger for a little of the chart's height.
  const float chartLeft = leftX + leftWidth + gap, chartRight = rightX - gap;
  const float chartWidth = chartRight - chartLeft;
  float stripWidth = chartWidth;
  float strip = HandReadout::kStackedHeight * chartWidth / HandReadout::kStackedWidth;
  const float wide = rightX + rightWidth - chartLeft, room = columnsBottom - bottom;
  const float wideScale = std::min({wide / HandReadout::kStackedWidth, room / HandReadout::kStackedHeight,
                                    kWidestReadout * css / kReadoutMixEm});
  if (wideScale * HandReadout::kStackedHeight > strip) {
    stripWidth = wide;
    strip = wideScale * HandReadout::kStackedHeight;
  }
  ArrangedNodes::PlaceChart(root, chartLeft, top, chartWidth, available - strip - gap);
  HandReadout::Dock(HandReadout::DockArea{chartLeft, bottom + strip, stripWidth, strip});

  ArrangedNodes::FillScreen(root, screenWidth, screenHeight);
}
