#include "editor/HandReadout.h"

#include <algorithm>
#include <cstdio>

#include "editor/CellController.h"
#include "editor/CellPaths.h"
#include "editor/EquityPanel.h"
#include "editor/HandHover.h"
#include "editor/Layout_Title.h"
#include "editor/TitlePaths.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "range/HandChart.h"
#include "range/RangeStats.h"
#include "range/RangeText.h"

namespace {

struct ReadoutState {
  engine::Ref<engine::Node> card;
  engine::Ref<CellController> shown;
  // Where the chart lies in the screen's units (the cells' centres of the corners, widened by
  // half a cell), worked out when the screen opens.
  float chartLeft = 0, chartRight = 0, chartTop = 0, chartBottom = 0;
  bool japanese = false;
  bool stroke = false;
  bool followsResizes = false;
  std::optional<HandReadout::DockArea> dock;
  // The card is drawn once a frame, in the frame's late phase, for the last hand asked for: a
  // swipe enters a dozen cells in one move, and only the one under the pointer at the end is
  // seen.
  bool pending = false;
  int hook = -1;
};

ReadoutState& State() { return engine::Engine::Current().Statics<ReadoutState>(); }

// The card keeps this far inside the chart's edge.
constexpr float kMargin = 6;
// The card's smallest text (the totals and combo lines) in design units, and the pixel size
// below which the renderer draws text larger than its design size to keep it legible. On a
// screen that shows the card's text below that size the whole card grows to meet it, so its
// columns and lines keep their spacing instead of running into each other.
constexpr float kSmallestText = 13;
constexpr float kLegiblePixels = 10;
// Below the lowest line, and half a line's height.
constexpr float kPadding = 10;

// The position of node in the coordinates of ancestor (the nodes between carry no scale).
engine::Vec3 PositionIn(const engine::Node& node, const engine::Node& ancestor) {
  engine::Vec3 p{};
  for (const engine::Node* n = &node; n && n != &ancestor; n = n->parent()) {
    const engine::Vec3 local = n->transform().localPosition();
    p = {p.x + local.x, p.y + local.y, p.z + local.z};
  }
  return p;
}

void SetText(engine::Node& card, const std::string& path, std::string value) {
  engine::Node* node = card.Find(path);
  auto* text = node ? node->GetComponent<engine::TextMesh>() : nullptr;
  if (text) text->SetText(std::move(value));
}

float LocalY(engine::Node& card, const std::string& path) {
  engine::Node* node = card.Find(path);
  return node ? node->transform().localPosition().y : 0.0f;
}

}  // namespace

std::string HandReadout::Percent(float frequency) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(frequency) * 100.0);
  std::string out(text);
  if (out.size() > 2 && out.compare(out.size() - 2, 2, ".0") == 0) out.resize(out.size() - 2);
  if (out == "-0") out = "0";
  return out;
}

HandReadout::Content HandReadout::Describe(const CellController& cell, bool japanese) {
  Content content;
  content.hand = cell.handName;
  if (cell.isOutOfRange) content.note = japanese ? "レンジ外" : "Out of range";
  RangeStats::Sums totals;
  const std::optional<int> chartCell = RangeText::CellOf(cell.handName);
  // The hand's equity against the villain of the equity control, when there is one.
  if (const std::optional<double> equity = chartCell ? EquityPanel::HandEquity(*chartCell) : std::nullopt) {
    if (!content.note.empty()) content.note += " \u00b7 ";
    content.note += (japanese ? "エクイティ " : "Equity ") + EquityPanel::Percent(*equity);
  }
  for (const auto& entry : cell.parameter) {
    // Plain names rather than a structured binding: clang before 16 cannot capture a binding in a
    // lambda, and the browser build compiles with clang 14.
    const int32_t combo = entry.first;
    const ActionMix& mix = entry.second;
    RangeStats::Add(mix, totals);
    auto value = [&mix](std::string_view action) {
      const float* v = mix.Find(action);
      return v ? *v : 0.0f;
    };
    // The combo by its cards, the higher rank first: "AsKh".
    const bool known = chartCell && combo >= 0 && combo < HandChart::ComboCount(cell.handType);
    const std::string name = known ? RangeText::ComboName(*chartCell, combo) : cell.handName;
    content.combos.push_back(name + "  R " + Percent(value(HandChart::kRaise)) + " · C " +
                             Percent(value(HandChart::kCall)) + " · F " + Percent(value(HandChart::kFold)));
  }
  for (size_t i = 0; i < HandChart::kActionNames.size(); ++i) {
    const std::string_view action = HandChart::kActionNames[i];
    content.totals[i] =
        std::string(RangeStats::ActionLabel(action, japanese)) + " " + RangeStats::Combos(totals.Of(action));
  }
  return content;
}

void HandReadout::Attach(engine::Node& screenRoot, const std::vector<engine::Ref<CellController>>& cells) {
  ReadoutState& s = State();
  s.card = screenRoot.Find(TitlePaths::kReadout);
  s.shown = {};
  s.stroke = false;
  // A resize changes how large the card must be to stay legible: the card on screen is laid
  // out again at once. The listener holds nothing of the screen, so one serves every screen.
  if (!s.followsResizes) {
    s.followsResizes = true;
    engine::Device::AddScreenSizeListener([](int, int) { Refresh(); });
  }
  if (engine::Node* card = s.card.get()) card->SetActive(false);
  for (const engine::Ref<CellController>& ref : cells) {
    CellController* cell = ref.get();
    engine::Node* target = cell ? cell->node().Find(CellPaths::kClickTarget) : nullptr;
    if (target && !target->GetComponent<HandHover>()) target->AddComponent<HandHover>();
  }
  if (cells.empty() || !cells.front() || !cells.back()) return;
  // The first cell is the chart's top-left corner (AA) and the last its bottom-right (22).
  const engine::Vec3 first = PositionIn(cells.front()->node(), screenRoot);
  const engine::Vec3 last = PositionIn(cells.back()->node(), screenRoot);
  const float halfWidth = Layout_Title::kCellWidth / 2, halfHeight = Layout_Title::kCellHeight / 2;
  s.chartLeft = first.x - halfWidth;
  s.chartTop = first.y + halfHeight;
  s.chartRight = last.x + halfWidth;
  s.chartBottom = last.y - halfHeight;
}

void HandReadout::Show(CellController& cell) {
  State().shown = &cell;
  if (!State().stroke) DrawLater();
}

void HandReadout::Hide() {
  ReadoutState& s = State();
  s.shown = {};
  s.pending = false;
  if (engine::Node* card = s.card.get()) card->SetActive(false);
}

void HandReadout::Refresh() {
  if (shown() && !State().stroke) DrawLater();
}

void HandReadout::StrokeStarted() {
  ReadoutState& s = State();
  s.stroke = true;
  s.pending = false;
  if (engine::Node* card = s.card.get()) card->SetActive(false);
}

void HandReadout::StrokeEnded() {
  State().stroke = false;
  Refresh();
}

void HandReadout::DrawLater() {
  ReadoutState& s = State();
  s.pending = true;
  if (s.hook >= 0) return;
  s.hook = engine::Engine::Current().AddHook(engine::Engine::Phase::Late, [] {
    ReadoutState& state = State();
    if (!state.pending) return;
    state.pending = false;
    if (CellController* cell = state.shown.get(); cell && !state.stroke) Draw(*cell);
  });
}

void HandReadout::SetLanguage(bool japanese) {
  State().japanese = japanese;
  Refresh();
}

void HandReadout::PointerLeft(CellController& cell, int pointerId) {
  // Pointer 0 is the mouse; fingers have ids from 1.
  if (pointerId == 0 && shown() == &cell) Hide();
}

CellController* HandReadout::shown() { return State().shown.get(); }

void HandReadout::Dock(std::optional<DockArea> area) { State().dock = area; }

void HandReadout::Draw(CellController& cell) {
  ReadoutState& s = State();
  engine::Node* card = s.card.get();
  if (!card) return;
  const Content content = Describe(cell, s.japanese);
  SetText(*card, TitlePaths::kReadoutHand, content.hand);
  SetText(*card, TitlePaths::kReadoutNote, content.note);
  for (size_t i = 0; i < HandChart::kActionNames.size(); ++i)
    SetText(*card, TitlePaths::ReadoutTotal(HandChart::kActionNames[i]), content.totals[i]);
  const int lines = static_cast<int>(std::min<size_t>(content.combos.size(), kMaxCombos));
  for (int k = 0; k < kMaxCombos; ++k) {
    engine::Node* line = card->Find(TitlePaths::ReadoutCombo(k));
    if (!line) continue;
    line->SetActive(k < lines);
    if (k < lines) {
      if (auto* text = line->GetComponent<engine::TextMesh>()) text->SetText(content.combos[size_t(k)]);
    }
  }

  // The card's top-left corner is its origin; lines go down from it. Its height follows the
  // lowest line shown: the totals on the left or the last combo on the right.
  float lowest = LocalY(*card, TitlePaths::ReadoutTotal(HandChart::kFold));
  if (lines > 0) lowest = std::min(lowest, LocalY(*card, TitlePaths::ReadoutCombo(lines - 1)));
  float height = -lowest + kPadding * 2;
  float width = 0;
  if (engine::Node* back = card->Find(TitlePaths::kReadoutBack)) {
    engine::Transform& tf = back->transform();
    width = tf.localScale().x * 100.0f;  // the back is the 100-unit square, scaled
    tf.SetLocalScale({tf.localScale().x, height / 100.0f, tf.localScale().z});
    tf.SetLocalPosition({width / 2, -height / 2, tf.localPosition().z});
  }

  if (const std::optional<DockArea>& dock = s.dock; dock && width > 0 && height > 0) {
    const float fit = std::min(dock->width / width, dock->height / height);
    card->transform().SetLocalScale({fit, fit, 1});
    engine::Transform& tf = card->transform();
    tf.SetLocalPosition({dock->left, dock->top, tf.localPosition().z});
    card->SetActive(true);
    return;
  }

  // Grown for legibility, but never beyond a quarter of the chart, so it still never covers the
  // hand it describes nor that hand's row or column.
  float scale = 1;
  // The camera always shows its design height; the device's size is the one just set, also
  // while the size listeners run.
  const float pixelsPerUnit = float(engine::Device::ScreenHeight()) / engine::Camera::kDesignHeight *
                              card->parent()->transform().lossyScale().y;
  if (pixelsPerUnit > 0 && kSmallestText * pixelsPerUnit < kLegiblePixels)
    scale = kLegiblePixels / (kSmallestText * pixelsPerUnit);
  const float quarterWidth = (s.chartRight - s.chartLeft) / 2 - kMargin;
  const float quarterHeight = (s.chartTop - s.chartBottom) / 2 - kMargin;
  if (width > 0 && height > 0)
    scale = std::max(1.0f, std::min({scale, quarterWidth / width, quarterHeight / height}));
  card->transform().SetLocalScale({scale, scale, 1});
  width *= scale;
  height *= scale;

  // Into the quarter of the chart across from the cell: the other half across, and the other
  // half down.
  const engine::Vec3 at = PositionIn(cell.node(), *card->parent());
  const float middleX = (s.chartLeft + s.chartRight) / 2, middleY = (s.chartTop + s.chartBottom) / 2;
  const float x = at.x < middleX ? s.chartRight - kMargin - width : s.chartLeft + kMargin;
  const float y = at.y > middleY ? s.chartBottom + kMargin + height : s.chartTop - kMargin;
  engine::Transform& tf = card->transform();
  tf.SetLocalPosition({x, y, tf.localPosition().z});
  card->SetActive(true);
}
