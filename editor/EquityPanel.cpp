/*
 * Works out the equity of the range being edited against another slot's range and writes it to the
 * side panel and, while the map is on, into the chart cells. Data takes two ways in: the table
 * goes from the file callback through Loaded to TakeLoaded, which builds the RangeEquity, and the
 * choices go from the store through ReadChoices into PanelState. Refresh joins them: it sets the
 * controls, reads the villain again only when its slot, action or generation differs, sums the
 * hero from the live cells and ends in ShowCells. Code that changes a choice must update
 * PanelState and set controlsDirty before calling Refresh, since Refresh does not look at the
 * stored choices.
 */
#include "editor/EquityPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>

#include "editor/CellController.h"
#include "editor/HandReadout.h"
#include "editor/Layout_Title.h"
#include "editor/MistakeMap.h"
#include "engine/core/Engine.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/resources/LaterFile.h"
#include "l4/interaction/L4_ClickEvent.h"
#include "range/HandChart.h"
#include "range/RangeText.h"
#include "range/UserData.h"
#include "range/equity/EquityMatrix.h"
#include "range/equity/EquityTable.h"
#include "range/equity/RangeEquity.h"

namespace {

constexpr const char* kHeroActionKey = "Equity.HeroAction";
constexpr const char* kVsActionKey = "Equity.VsAction";
std::string VsKey(int32_t slot) { return "Equity.Vs." + std::to_string(slot); }

// What the reading thread leaves; read on the main thread once the file is done.
struct Loaded {
  // Held by the callback while it stores both fields and by TakeLoaded while it copies them, so
  // the matrix and its error are seen as one result.
  std::mutex mutex;
  std::shared_ptr<const EquityMatrix> matrix;
  std::string error;
};

// Held by the engine rather than by the component, so the loaded table and the map switch do not
// hang on one screen's panel.
struct PanelState {
  std::unique_ptr<engine::LaterFile> file;
  // Shared with the file callback, which keeps its own reference and so has somewhere to write
  // whatever becomes of this state.
  std::shared_ptr<Loaded> loaded;
  std::shared_ptr<const EquityMatrix> matrix;
  std::string error;
  // Empty until the matrix has been taken; Refresh uses this to tell that there is no figure to
  // compute yet.
  std::optional<RangeEquity> equity;
  // The villain the sums hold: its slot, action and the slot generation it was read at.
  int32_t villainSlot = 0;
  std::string villainAction;
  // Starts at 0 while generation starts at 1 and only counts up, so 0 means "not read yet" and
  // forces the first read of the villain.
  uint64_t villainGeneration = 0;
  uint64_t generation = 1;
  bool villainEmpty = true;
  bool map = false;
  // The choices as stored, read when the screen opens or changes slots: a stroke reads no store.
  std::string heroAction = "Raise";
  std::string vsAction = "Raise";
  int32_t vsSlot = 2;
  // The buttons' and the key's words are set again only after a choice or the language changed,
  // the cells only while the map shows or right after it went.
  bool controlsDirty = true;
  bool japaneseShown = false;
  bool cellsShown = false;
  std::optional<double> heroEquity;
  // Indexed by chart cell, in the order ShowCells walks the cells; rewritten whenever Refresh
  // finds a screen, so it matches heroEquity.
  std::array<std::optional<double>, 169> hands{};
};

PanelState& State() { return engine::Engine::Current().Statics<PanelState>(); }
engine::KeyValueStore& Store() { return engine::Engine::Current().store(); }

engine::Node* Screen() {
  Layout_Title* screen = Layout_Title::self().get();
  return screen ? &screen->node() : nullptr;
}

void SetText(engine::Node& root, const char* path, std::string value) {
  if (engine::Node* node = root.Find(path))
    if (auto* text = node->GetComponent<engine::TextMesh>()) text->SetText(std::move(value));
}

// A stored name that is not one of kActions falls back to "Raise", so the rest of the panel can
// count on a known action.
std::string StoredAction(const char* key) {
  const std::string stored = Store().GetString(key, "Raise");
  for (std::string_view action : EquityPanel::kActions)
    if (stored == action) return stored;
  return "Raise";
}

// A failed save is only logged: the choice in PanelState still holds, but the next ReadChoices
// goes by what the store has.
void StoreString(const char* key, const std::string& value) {
  if (engine::Result<void> saved = Store().SetString(key, value); !saved)
    engine::Log::Error("EquityPanel: " + saved.error());
}

// The villain's slot for the slot on screen: the stored one when it is another slot, else the
// next slot after this one.
int32_t VillainSlot() {
  const int32_t hero = Layout_Title::selectedRangeNumber();
  const int64_t stored = Store().GetInt(VsKey(hero), 0);
  if (stored >= 1 && stored <= 4 && stored != hero) return static_cast<int32_t>(stored);
  // Wraps within 1 to 4: slot 2 gives 3 and slot 4 gives 1, so the default villain is never the
  // hero's own slot.
  return hero % 4 + 1;
}

float ActionWeight(const ActionMix& mix, std::string_view action) {
  auto weight = [&mix](std::string_view name) {
    const float* value = mix.Find(name);
    return value ? *value : 0.0f;
  };
  if (action == EquityPanel::kPlayed) return weight(HandChart::kRaise) + weight(HandChart::kCall);
  return weight(action);
}

// The villain's counterpart of HeroWeights, working from a stored range. Both must treat Played as
// the same per-combo sum, or the two sides would be weighed by different rules.
ComboWeights Weights(const RangeParams& range, std::string_view action) {
  if (action != EquityPanel::kPlayed) return RangeText::WeightsOf(range, action);
  ComboWeights played = RangeText::WeightsOf(range, HandChart::kRaise);
  const ComboWeights call = RangeText::WeightsOf(range, HandChart::kCall);
  for (size_t i = 0; i < played.size(); ++i) played[i] += call[i];
  return played;
}

// The hero's weights straight from the cells, in chart order: no copy of the range.
ComboWeights HeroWeights(std::string_view action) {
  // Starts at zero, so combos of a missing cell, or combos a cell holds no mix for, carry no
  // weight.
  ComboWeights weights{};
  int cell = 0;
  for (const auto& controller : Layout_Title::state().cellControllers) {
    const CellController* c = controller.get();
    // The index advances before the null check: a missing controller still uses up its place, and
    // the cells after it keep their own combos.
    const int first = RangeText::FirstCombo(cell++);
    if (!c) continue;
    for (const auto& [combo, mix] : c->parameter)
      weights[static_cast<size_t>(first + combo)] = ActionWeight(mix, action);
  }
  return weights;
}

bool Empty(const ComboWeights& w) {
  return std::none_of(w.begin(), w.end(), [](float x) { return x > 0; });
}

// VillainSlot asks for the slot on screen, so this must run after the selected slot has changed.
void ReadChoices() {
  PanelState& s = State();
  s.heroAction = StoredAction(kHeroActionKey);
  s.vsAction = StoredAction(kVsActionKey);
  s.vsSlot = VillainSlot();
  s.controlsDirty = true;
}

void TakeLoaded() {
  PanelState& s = State();
  // May be called at any time: it does nothing before the file is done or once the matrix is in.
  if (s.matrix || !s.loaded || !s.file || !s.file->done()) return;
  std::lock_guard lock(s.loaded->mutex);
  s.matrix = s.loaded->matrix;
  s.error = s.loaded->error;
  if (s.matrix) {
    s.equity.emplace(s.matrix);
    s.villainGeneration = 0;  // read the villain at the next refresh
  } else if (!s.error.empty()) {
    engine::Log::Error("EquityPanel: " + s.error);
  }
}

void ShowCells() {
  PanelState& s = State();
  // With the map switched on before the table is in, the cells stay plain; the Refresh after
  // loading colours them.
  const bool show = s.map && s.matrix;
  // When the map goes off, cellsShown is still true, so one more pass runs to hide the overlays
  // and put the names back. After that, strokes skip the cells altogether.
  if (!show && !s.cellsShown) return;
  s.cellsShown = show;
  int cellIndex = 0;
  for (const auto& [hand, cellNode] : Layout_Title::cellTF()) {
    // Counted before the node is checked, so a missing node does not shift the figures of the
    // cells after it.
    const int cell = cellIndex++;
    engine::Node* node = cellNode.get();
    if (!node) continue;
    engine::Node* overlay = node->Find(EquityPanel::kCellOverlay);
    engine::Node* value = node->Find(EquityPanel::kCellValue);
    engine::Node* name = node->Find("HandName");
    if (overlay) overlay->SetActive(show);
    if (value) value->SetActive(show);
    // The hand's name moves up to make room for its number while the map shows.
    if (name) {
      engine::Vec3 at = name->transform().localPosition();
      at.y = show ? 8.0f : 0.0f;
      name->transform().SetLocalPosition(at);
    }
    if (!show) continue;
    // A hand without a figure, as with an empty villain range, gets a neutral ground and a dash
    // instead of a colour from the scale.
    const std::optional<double>& equity = s.hands[static_cast<size_t>(cell)];
    if (overlay)
      if (auto* sprite = overlay->GetComponent<engine::SpriteRenderer>())
        sprite->SetColor(equity ? EquityPanel::ColourFor(*equity) : engine::Color{0.17f, 0.2f, 0.24f, 1.0f});
    if (value)
      if (auto* text = value->GetComponent<engine::TextMesh>())
        text->SetText(equity ? EquityPanel::Percent(*equity) : "\u2014");
  }
}

}  // namespace

bool EquityPanel::ready() { return State().matrix != nullptr; }
bool EquityPanel::mapOn() { return State().map; }
std::optional<double> EquityPanel::HeroEquity() { return State().heroEquity; }
std::optional<double> EquityPanel::HandEquity(int cell) {
  if (cell < 0 || cell >= HandChart::kHandCount) return std::nullopt;
  return State().hands[static_cast<size_t>(cell)];
}

std::string EquityPanel::Percent(double share) {
  char buffer[32];
  // Rounds to tenths of a percent before printing, halves upwards: 0.4628 becomes 462.8, then 463
  // after the floor, and prints as "46.3 %".
  std::snprintf(buffer, sizeof buffer, "%.1f %%", std::floor(share * 1000.0 + 0.5) / 10.0);
  return buffer;
}

// Any name other than the first three gets the Played label. The views point at string literals,
// so they stay valid after the call.
std::string_view EquityPanel::ActionLabel(std::string_view action, bool japanese) {
  if (action == "Raise") return japanese ? "レイズ" : "Raise";
  if (action == "Call") return japanese ? "コール" : "Call";
  if (action == "Fold") return japanese ? "フォールド" : "Fold";
  return japanese ? "参加" : "Played";
}

engine::Color EquityPanel::ColourFor(double equity) {
  // The stops of the key under the chart (scripts/make-templates.py draws the same ones): cold
  // for a hand that wins little, a quiet slate at even, warm for a favourite. Dark enough
  // everywhere for the white name and number to read.
  struct Stop {
    float r, g, b;
  };
  static constexpr std::array<Stop, 5> kStops = {{{0x2c / 255.f, 0x4f / 255.f, 0x9e / 255.f},
                                                  {0x3a / 255.f, 0x7f / 255.f, 0xb0 / 255.f},
                                                  {0x5b / 255.f, 0x67 / 255.f, 0x75 / 255.f},
                                                  {0xb8 / 255.f, 0x6e / 255.f, 0x2c / 255.f},
                                                  {0xc2 / 255.f, 0x3b / 255.f, 0x2f / 255.f}}};
  const double clamped = equity < 0 ? 0 : (equity > 1 ? 1 : equity);
  // Five stops make four equal steps. An equity of 0.6 gives 2.4: stop 2 is the lower one and the
  // colour lies 0.4 of the way to stop 3.
  const double at = clamped * 4.0;
  // At exactly 1.0 the lower stop is held at 3, so t becomes 1 and the last stop is used, without
  // reading past the end of the array.
  const size_t low = at >= 4.0 ? 3 : static_cast<size_t>(at);
  const float t = static_cast<float>(at - static_cast<double>(low));
  const Stop& a = kStops[low];
  const Stop& b = kStops[low + 1];
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

void EquityPanel::StartReading() {
  PanelState& s = State();
  // The handle doubles as the "already started" mark, so opening the editor again during the load
  // shares the same read.
  if (!s.file) {
    auto loaded = std::make_shared<Loaded>();
    s.loaded = loaded;
    s.file = engine::LaterFile::Read(
        std::string(EquityTable::kResourcePath),
        [loaded](std::optional<std::vector<uint8_t>> bytes, const std::string& error) {
          std::string why = error;
          std::shared_ptr<const EquityMatrix> matrix;
          if (bytes) {
            // Parsing and expanding happen here in the callback, leaving TakeLoaded only pointers
            // and a string to copy. Parse puts its reason for failing into why.
            const std::optional<EquityTable> table = EquityTable::Parse(*bytes, why);
            if (table) matrix = std::make_shared<const EquityMatrix>(*table);
          }
          // Locked only for the handover, after the long work, so the main thread never waits for
          // the parsing.
          std::lock_guard lock(loaded->mutex);
          loaded->matrix = std::move(matrix);
          loaded->error = why;
        });
  }
}

void EquityPanel::Open(engine::Node& screenRoot) {
  auto press = [&screenRoot](const char* path, std::function<void()> action) {
    if (engine::Node* node = screenRoot.Find(path))
      L4_ClickEvent::SetOnPressEvent(node, std::move(action), true, 0);
  };
  press(kHeroTarget, [] { CycleHeroAction(); });
  press(kVsTarget, [] { CycleVillain(); });
  press(kVsActionTarget, [] { CycleVillainAction(); });
  press(kMapTarget, [] { ToggleMap(); });

  PanelState& s = State();
  // Marks the villain held in the sums as out of date, so that its range is read from the store
  // again for this opening.
  ++s.generation;
  // Also sets controlsDirty, which the new screen needs: its labels, map mark and legend have yet
  // to be set from the state.
  ReadChoices();
  EquityPanel* panel = screenRoot.GetComponent<EquityPanel>();
  if (!panel) panel = screenRoot.AddComponent<EquityPanel>();
  // Waits may overlap if the screen opens again before the table is in; StartReading and
  // TakeLoaded both allow for repeated calls.
  if (!s.matrix) panel->StartRoutine(panel->WaitForTable());
  Refresh();
}

engine::Routine EquityPanel::WaitForTable() {
  // The table is read once the editor has settled: on a page its reading and expansion take the
  // main thread for a few milliseconds, which the opening fades should not share.
  co_await engine::WaitSeconds{kReadAfterSeconds};
  StartReading();
  // StartReading has set file by now, so it can be used without a check.
  while (!State().file->done()) {
    co_await engine::NextFrame{};
  }
  // Refresh returns before taking the table when no screen is open, so it is taken here first.
  TakeLoaded();
  Refresh();
  // The readout quotes HandEquity in its note, so it is redrawn after Refresh has filled the
  // hands.
  HandReadout::Refresh();
}

void EquityPanel::SlotChanged() {
  // The villain's slot and action can be the same as before while its stored range is not; the new
  // generation is what makes Refresh read it.
  ++State().generation;
  ReadChoices();
  Refresh();
}

void EquityPanel::Refresh() {
  engine::Node* root = Screen();
  if (!root) return;
  TakeLoaded();
  PanelState& s = State();
  const bool japanese = Layout_Title::state().japanese;
  const std::string& heroAction = s.heroAction;
  const std::string& villainAction = s.vsAction;
  const int32_t villain = s.vsSlot;

  if (s.controlsDirty || s.japaneseShown != japanese) {
    SetText(*root, kHeroText, std::string(ActionLabel(heroAction, japanese)));
    SetText(*root, kVsText, (japanese ? "対 " : "vs ") + std::to_string(villain));
    SetText(*root, kVsActionText, std::string(ActionLabel(villainAction, japanese)));
    SetText(*root, kMapText, japanese ? "マップ" : "Map");
    if (engine::Node* selected = root->Find(kMapSelected)) selected->SetActive(s.map);
    if (engine::Node* legend = root->Find(kLegend)) legend->SetActive(s.map);
    SetText(*root, kLegendTitle,
            (japanese ? "エクイティ 対 " : "Equity vs ") + std::to_string(villain) + " " +
                std::string(ActionLabel(villainAction, japanese)));
    s.controlsDirty = false;
    s.japaneseShown = japanese;
  }

  const std::string caption = japanese ? "エクイティ " : "Equity ";
  // Still loading or failed: old figures are cleared so that the map and the readout do not go on
  // showing them. An ellipsis stands for loading, a dash for an error.
  if (!s.equity) {
    s.heroEquity.reset();
    s.hands.fill(std::nullopt);
    SetText(*root, kFigure, caption + (s.error.empty() ? "\u2026" : "\u2014"));
    ShowCells();
    return;
  }
  if (s.villainSlot != villain || s.villainAction != villainAction || s.villainGeneration != s.generation) {
    const std::optional<RangeParams> stored = UserData::LoadRangeData(Store(), villain);
    // A slot with nothing stored is read as a default RangeParams.
    const ComboWeights weights = Weights(RangeText::OntoChart(stored.value_or(RangeParams())), villainAction);
    s.villainEmpty = Empty(weights);
    s.equity->SetVillain(weights);
    s.villainSlot = villain;
    s.villainAction = villainAction;
    s.villainGeneration = s.generation;
  }
  const ComboWeights hero = HeroWeights(heroAction);
  // An empty villain is never asked for an equity; the dash stands in for the figure.
  s.heroEquity = s.villainEmpty ? std::nullopt : s.equity->Of(hero).Equity();
  SetText(*root, kFigure, caption + (s.heroEquity ? Percent(*s.heroEquity) : "\u2014"));
  // Every hand's figure, for the map and the hand readout: a pass over 1,326 weights.
  if (s.villainEmpty) {
    s.hands.fill(std::nullopt);
  } else {
    s.hands = s.equity->PerHand(hero);
  }
  // Comes last because the cells are drawn from the hands just computed.
  ShowCells();
}

std::string EquityPanel::FigureText() {
  engine::Node* root = Screen();
  engine::Node* node = root ? root->Find(kFigure) : nullptr;
  auto* text = node ? node->GetComponent<engine::TextMesh>() : nullptr;
  return text ? text->text() : "";
}

namespace {

// The next of the four actions after `action`, stored under `key`; the hero's and the villain's
// action buttons both step through them in the same order.
void StepAction(std::string& action, const char* key) {
  const auto& actions = EquityPanel::kActions;
  const auto at = std::find(actions.begin(), actions.end(), action) - actions.begin();
  // Steps round the list: "Fold" at 2 goes to "Played" at 3, and from there 4 % 4 leads back to
  // "Raise". The caller's string, a field of PanelState, is changed in place.
  action = std::string(actions[static_cast<size_t>((at + 1) % actions.size())]);
  StoreString(key, action);
}

}  // namespace

// The villain's slot, action and generation stay as they were, so Refresh sums only the hero
// again.
void EquityPanel::CycleHeroAction() {
  PanelState& s = State();
  StepAction(s.heroAction, kHeroActionKey);
  s.controlsDirty = true;
  Refresh();
  HandReadout::Refresh();
}

// The changed action no longer matches villainAction, so Refresh loads the villain's range and
// passes it to SetVillain again.
void EquityPanel::CycleVillainAction() {
  PanelState& s = State();
  StepAction(s.vsAction, kVsActionKey);
  s.controlsDirty = true;
  Refresh();
  HandReadout::Refresh();
}

void EquityPanel::CycleVillain() {
  PanelState& s = State();
  const int32_t hero = Layout_Title::selectedRangeNumber();
  int32_t next = s.vsSlot % 4 + 1;
  // One extra step is enough to pass over the hero's slot: with hero 2 the villain goes 3, 4, 1
  // and then 3 again.
  if (next == hero) next = next % 4 + 1;
  s.vsSlot = next;
  if (engine::Result<void> saved = Store().SetInt(VsKey(hero), next); !saved)
    engine::Log::Error("EquityPanel: " + saved.error());
  s.controlsDirty = true;
  Refresh();
  HandReadout::Refresh();
}

void EquityPanel::ToggleMap() {
  PanelState& s = State();
  s.map = !s.map;
  // The button's selected mark and the legend are set only in Refresh's controls block, so the map
  // switch has to mark it too.
  s.controlsDirty = true;
  // The two maps colour the same cells: one at a time.
  if (s.map && MistakeMap::on()) MistakeMap::Toggle();
  // The readout needs no call here: the figures are unchanged, and its own late hook notices when
  // a map key appears or goes.
  Refresh();
}

void EquityPanel::HideMap() {
  // Leaves early when the map is already off, so a call then costs no recalculation.
  if (!State().map) return;
  State().map = false;
  State().controlsDirty = true;
  Refresh();
}
