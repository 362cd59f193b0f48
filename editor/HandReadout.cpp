#include "editor/HandReadout.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

#include "editor/CellController.h"
#include "editor/CellPaths.h"
#include "editor/EquityPanel.h"
#include "editor/HandHover.h"
#include "editor/MistakeMap.h"
#include "editor/TitlePaths.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/TextMesh.h"
#include "range/HandChart.h"
#include "range/RangeStats.h"
#include "range/RangeText.h"

namespace {

struct ReadoutState {
  engine::Ref<engine::Node> readout;
  engine::Ref<CellController> shown;
  bool japanese = false;
  // The template's dock: the readout's left edge's middle in its parent's units, and its scale,
  // taken when the screen opens. Another arrangement's dock, when it set one, comes first.
  float left = 0, middleY = 0, scale = 1;
  std::optional<HandReadout::DockArea> dock;
  // The readout is drawn once a frame, in the frame's late phase, for the last hand asked for: a
  // swipe enters a dozen cells in one move, and only the one under the pointer at the end is
  // seen.
  bool pending = false;
  int hook = -1;
  // The map keys that share the template's strip, and whether the readout was last drawn beside
  // one: a map turned on or off lays the readout out again in the next frame.
  std::array<engine::Ref<engine::Node>, 2> keys;
  bool drawnBesideKey = false;
  // The totals' left edges as the template has them, and the language and shape they were last
  // placed for, so that they are placed again only when either changes.
  std::array<float, 3> totalsLeft{};
  std::optional<std::pair<bool, bool>> totalsPlacedFor;
};

ReadoutState& State() { return engine::Engine::Current().Statics<ReadoutState>(); }

bool KeyShown() {
  for (const engine::Ref<engine::Node>& key : State().keys)
    if (const engine::Node* node = key.get(); node && node->activeSelf()) return true;
  return false;
}

// A line of mixes holds this many characters: what fits in the template's mix column when small
// screens raise its text to the legible size.
constexpr size_t kMixLineLength = 56;
// A mix held by at most this many combos names them; a larger group is counted.
constexpr size_t kNamedCombos = 3;

// Where the lines of mixes start: beside the note in one row (the template's place), under the
// hand's name in two.
constexpr float kMixesLeft = 760, kStackedMixesLeft = 10;
// Where the note starts beside the totals (the template's place).
constexpr float kNoteLeft = 505;
// Where the lines start while a map's key stands in the strip: clear of the widest key.
constexpr float kBesideKeyLeft = 790;

void SetY(engine::Node& root, const char* path, float y) {
  if (engine::Node* node = root.Find(path)) {
    engine::Transform& tf = node->transform();
    tf.SetLocalPosition({tf.localPosition().x, y, tf.localPosition().z});
  }
}

size_t CodePoints(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// A rough width of a line of text in ems, erring on the wide side: the interface's fonts are
// proportional, their kana and kanji a full em wide, and the label is only measured once it is
// drawn, which this layer never sees.
float WidthInEms(std::string_view text) {
  float ems = 0;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (length >= 3) {
      ems += 1.0f;  // CJK, kana and the other full-width signs
    } else if (length == 2) {
      ems += 0.6f;
    } else if (std::string_view(" .,:;'!|ijlrtf").find(static_cast<char>(lead)) != std::string_view::npos) {
      ems += 0.3f;
    } else {
      ems += 0.6f;
    }
    i += length;
  }
  return ems;
}

// The widest total a column shows: a hand has at most twelve combos, so "10.68" is as long as
// its numbers get.
constexpr std::string_view kWidestCombos = " 10.68";

void SetText(engine::Node& root, const std::string& path, std::string value) {
  engine::Node* node = root.Find(path);
  auto* text = node ? node->GetComponent<engine::TextMesh>() : nullptr;
  if (text) text->SetText(std::move(value));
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
  std::vector<std::pair<std::string, std::string>> mixes;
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
    std::string mixText = "R " + Percent(value(HandChart::kRaise)) + " · C " +
                          Percent(value(HandChart::kCall)) + " · F " + Percent(value(HandChart::kFold));
    content.combos.push_back(name + "  " + mixText);
    mixes.emplace_back(name, std::move(mixText));
  }
  content.mixes = FoldMixes(mixes);
  for (size_t i = 0; i < HandChart::kActionNames.size(); ++i) {
    const std::string_view action = HandChart::kActionNames[i];
    content.totals[i] =
        std::string(RangeStats::ActionLabel(action, japanese)) + " " + RangeStats::Combos(totals.Of(action));
  }
  return content;
}

std::vector<std::string> HandReadout::FoldMixes(
    const std::vector<std::pair<std::string, std::string>>& combos) {
  // The distinct mixes in the order their first combo comes, each with its combos.
  std::vector<std::pair<std::string, std::vector<std::string>>> groups;
  for (const auto& combo : combos) {
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&combo](const auto& g) { return g.first == combo.second; });
    if (group == groups.end()) {
      groups.push_back({combo.second, {}});
      group = groups.end() - 1;
    }
    group->second.push_back(combo.first);
  }
  // A mix held by more combos than any other is counted rather than named: the hand's main mix,
  // with the exceptions named beside it.
  size_t largest = 0, runnerUp = 0;
  for (const auto& group : groups) {
    const size_t n = group.second.size();
    if (n > largest) {
      runnerUp = largest;
      largest = n;
    } else if (n > runnerUp) {
      runnerUp = n;
    }
  }
  std::vector<std::string> items;
  for (const auto& [mix, names] : groups) {
    const bool main = names.size() == largest && largest > runnerUp && largest > 1;
    std::string item;
    if (names.size() <= kNamedCombos && !main) {
      for (const std::string& name : names) item += name + " ";
      item += " " + mix;
    } else {
      item = std::to_string(names.size()) + "\u00d7 " + mix;
    }
    items.push_back(std::move(item));
  }
  // The items fill the first line while they fit; the rest go on the last.
  std::vector<std::string> lines;
  for (const std::string& item : items) {
    const bool last = lines.size() == size_t(kMixLines);
    if (!lines.empty() && (last || CodePoints(lines.back()) + 2 + CodePoints(item) <= kMixLineLength)) {
      lines.back() += "; " + item;
    } else if (lines.size() < size_t(kMixLines)) {
      lines.push_back(item);
    }
  }
  return lines;
}

void HandReadout::Attach(engine::Node& screenRoot, const std::vector<engine::Ref<CellController>>& cells) {
  ReadoutState& s = State();
  s.readout = screenRoot.Find(TitlePaths::kReadout);
  s.keys = {engine::Ref<engine::Node>(screenRoot.Find(MistakeMap::kLegend)),
            engine::Ref<engine::Node>(screenRoot.Find(EquityPanel::kLegend))};
  s.shown = {};
  s.pending = false;
  if (engine::Node* readout = s.readout.get()) {
    readout->SetActive(false);
    const engine::Vec3 at = readout->transform().localPosition();
    s.left = at.x;
    s.middleY = at.y;
    s.scale = readout->transform().localScale().x;
  }
  s.totalsPlacedFor.reset();
  for (size_t i = 0; i < HandChart::kActionNames.size(); ++i) {
    engine::Node* total =
        s.readout ? s.readout->Find(TitlePaths::ReadoutTotal(HandChart::kActionNames[i])) : nullptr;
    s.totalsLeft[i] = total ? total->transform().localPosition().x : 0.0f;
  }
  for (const engine::Ref<CellController>& ref : cells) {
    CellController* cell = ref.get();
    engine::Node* target = cell ? cell->node().Find(CellPaths::kClickTarget) : nullptr;
    if (target && !target->GetComponent<HandHover>()) target->AddComponent<HandHover>();
  }
}

void HandReadout::Dock(std::optional<DockArea> area) {
  State().dock = area;
  Refresh();
}

void HandReadout::Show(CellController& cell) {
  State().shown = &cell;
  DrawLater();
}

void HandReadout::Hide() {
  ReadoutState& s = State();
  s.shown = {};
  s.pending = false;
  if (engine::Node* readout = s.readout.get()) readout->SetActive(false);
}

void HandReadout::Refresh() {
  if (shown()) DrawLater();
}

void HandReadout::StrokeStarted() { Refresh(); }

void HandReadout::StrokeEnded() { Refresh(); }

void HandReadout::DrawLater() {
  ReadoutState& s = State();
  s.pending = true;
  if (s.hook >= 0) return;
  s.hook = engine::Engine::Current().AddHook(engine::Engine::Phase::Late, [] {
    ReadoutState& state = State();
    const bool keyChanged = state.shown && !state.dock && KeyShown() != state.drawnBesideKey;
    if (!state.pending && !keyChanged) return;
    state.pending = false;
    if (CellController* cell = state.shown.get()) Draw(*cell);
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

void HandReadout::PlaceTotals(engine::Node& readout, bool column) {
  ReadoutState& s = State();
  const std::pair<bool, bool> placing{s.japanese, column};
  if (s.totalsPlacedFor == placing) return;
  s.totalsPlacedFor = placing;
  constexpr size_t kCount = HandChart::kActionNames.size();
  std::array<engine::Node*, kCount> totals{};
  std::array<float, kCount> widths{};
  std::array<float, kCount> left = s.totalsLeft;
  for (size_t i = 0; i < kCount; ++i) {
    const std::string_view action = HandChart::kActionNames[i];
    totals[i] = readout.Find(TitlePaths::ReadoutTotal(action));
    const auto* text = totals[i] ? totals[i]->GetComponent<engine::TextMesh>() : nullptr;
    if (!text) return;
    std::string widest(RangeStats::ActionLabel(action, s.japanese));
    widest += kWidestCombos;
    widths[i] = WidthInEms(widest) * text->emUnits() * totals[i]->transform().localScale().x;
  }
  // In three rows the totals share the hand's row, kColumnWidth across. The template's places
  // hold the English labels; where the longest label of a column would run into the next one or
  // past the right end (the Japanese ones), the totals follow each other from the first one's
  // place with equal gaps, the last ending the hand's margin short of the right end.
  if (column) {
    bool fits = true;
    for (size_t i = 0; i < kCount; ++i) {
      const float end = i + 1 < kCount ? left[i + 1] : kColumnWidth;
      fits = fits && left[i] + widths[i] <= end;
    }
    if (!fits) {
      float used = 0;
      for (float w : widths) used += w;
      const engine::Node* hand = readout.Find(TitlePaths::kReadoutHand);
      const float margin = hand ? std::max(0.0f, hand->transform().localPosition().x) : 0.0f;
      const float gap = std::max(0.0f, (kColumnWidth - margin - left[0] - used) / float(kCount - 1));
      for (size_t i = 1; i < kCount; ++i) left[i] = left[i - 1] + widths[i - 1] + gap;
    }
  }
  for (size_t i = 0; i < kCount; ++i) {
    engine::Transform& tf = totals[i]->transform();
    tf.SetLocalPosition({left[i], tf.localPosition().y, tf.localPosition().z});
  }
}

void HandReadout::Draw(CellController& cell) {
  ReadoutState& s = State();
  engine::Node* readout = s.readout.get();
  if (!readout) return;
  const Content content = Describe(cell, s.japanese);
  SetText(*readout, TitlePaths::kReadoutHand, content.hand);
  SetText(*readout, TitlePaths::kReadoutNote, content.note);
  for (size_t i = 0; i < HandChart::kActionNames.size(); ++i)
    SetText(*readout, TitlePaths::ReadoutTotal(HandChart::kActionNames[i]), content.totals[i]);
  // While a map is on, its key takes the middle of the template's strip: the readout keeps its
  // name at the left end and puts the rest in two lines at the right end, the totals and note
  // on one and the mixes on the other, and drops its back so the key shows.
  const bool besideKey = !s.dock && KeyShown();
  s.drawnBesideKey = besideKey;
  std::vector<std::string> mixes = content.mixes;
  if (besideKey) {
    std::string summary = content.totals[0] + " \u00b7 " + content.totals[1] + " \u00b7 " + content.totals[2];
    if (!content.note.empty()) summary += " \u00b7 " + content.note;
    std::string folded;
    for (const std::string& line : content.mixes) folded += (folded.empty() ? "" : "; ") + line;
    mixes = {std::move(summary), std::move(folded)};
  }
  for (const char* path : {TitlePaths::kReadoutBack, TitlePaths::kReadoutNote, "Totals"})
    if (engine::Node* node = readout->Find(path)) node->SetActive(!besideKey);
  // One row, as the template has it, or two or three when the dock is shaped so that they show
  // larger.
  float left = s.left, middleY = s.middleY, scale = s.scale;
  float width = kWidth, height = kHeight;
  if (const std::optional<DockArea>& dock = s.dock; dock && dock->width > 0 && dock->height > 0) {
    scale = 0;
    for (const auto& [w, h] : {std::pair{kWidth, kHeight}, std::pair{kStackedWidth, kStackedHeight},
                               std::pair{kColumnWidth, kColumnHeight}}) {
      const float fit = std::min(dock->width / w, dock->height / h);
      if (fit > scale) scale = fit, width = w, height = h;
    }
    left = dock->left;
    middleY = dock->top - height * scale / 2;
  }
  const bool stacked = width != kWidth, column = width == kColumnWidth;
  const float topRow = column ? kColumnHeight / 3 : stacked ? kStackedHeight / 4 : 0.0f;
  const float mixRow = column ? 0.0f : stacked ? -kStackedHeight / 4 : 0.0f;
  for (const char* path : {TitlePaths::kReadoutHand, "Totals"}) SetY(*readout, path, topRow);
  PlaceTotals(*readout, column);
  if (engine::Node* note = readout->Find(TitlePaths::kReadoutNote)) {
    engine::Transform& tf = note->transform();
    tf.SetLocalPosition(
        {column ? kStackedMixesLeft : kNoteLeft, column ? -kColumnHeight / 3 : topRow, tf.localPosition().z});
  }
  if (engine::Node* back = readout->Find(TitlePaths::kReadoutBack)) {
    engine::Transform& tf = back->transform();
    tf.SetLocalScale({width / 100.0f, height / 100.0f, tf.localScale().z});
    tf.SetLocalPosition({width / 2, 0, tf.localPosition().z});
  }

  // One line of mixes stands on its row's middle; two share the row's height.
  const int lines = static_cast<int>(std::min<size_t>(mixes.size(), kMixLines));
  constexpr float kLineOffset = 7.5f;
  for (int k = 0; k < kMixLines; ++k) {
    engine::Node* line = readout->Find(TitlePaths::ReadoutMix(k));
    if (!line) continue;
    line->SetActive(k < lines);
    if (k >= lines) continue;
    if (auto* text = line->GetComponent<engine::TextMesh>()) text->SetText(mixes[size_t(k)]);
    engine::Transform& tf = line->transform();
    const float y = mixRow + (lines == 1 ? 0.0f : (k == 0 ? kLineOffset : -kLineOffset));
    const float x = besideKey ? kBesideKeyLeft : stacked ? kStackedMixesLeft : kMixesLeft;
    tf.SetLocalPosition({x, y, tf.localPosition().z});
  }
  engine::Transform& tf = readout->transform();
  tf.SetLocalPosition({left, middleY, tf.localPosition().z});
  tf.SetLocalScale({scale, scale, 1});
  readout->SetActive(true);
}
