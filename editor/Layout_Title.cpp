#include "editor/Layout_Title.h"

#include <cassert>
#include <string>

#include "editor/CellController.h"
#include "editor/DamagedSlot.h"
#include "editor/EditorArrangement.h"
#include "editor/EditorKeys.h"
#include "editor/EditorMessage.h"
#include "editor/EquityPanel.h"
#include "editor/HandReadout.h"
#include "editor/Layout_Drill.h"
#include "editor/ListMaker.h"
#include "editor/LiveNumbers.h"
#include "editor/MistakeMap.h"
#include "editor/PendingSaves.h"
#include "editor/RedoHistory.h"
#include "editor/SaveNotice.h"
#include "editor/TitleControls.h"
#include "editor/TitlePaths.h"
#include "editor/TouchController.h"
#include "engine/core/Engine.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/render/PixelGrid.h"
#include "engine/render/SpriteRenderer.h"
#include "range/SlotText.h"
#include "range/UserData.h"

namespace {

// The chart grid: 13 columns kCellWidth apart, 13 rows kCellHeight apart.
constexpr int32_t kChartColumns = 13;

// How long the notice after a whole-slot change offers its undo: longer than a plain message, as
// it asks for a decision.
constexpr double kReplacedNoticeSeconds = 6.0;

engine::KeyValueStore& Store() { return engine::Engine::Current().store(); }

// The live numbers a stroke's painted cells asked for and the frame has not counted yet.
struct PaintedCells {
  bool pending = false;
  int hook = -1;
};
PaintedCells& Painted() { return engine::Engine::Current().Statics<PaintedCells>(); }

void ShowLiveNumbers() {
  Painted().pending = false;
  const Layout_Title::State& s = Layout_Title::state();
  if (Layout_Title* screen = s.self.get()) LiveNumbers::Show(screen->node(), s.cellControllers, s.japanese);
  EquityPanel::Refresh();
  // A hand painted differently is a new question for the drill; the map shows it so at once.
  if (MistakeMap::on()) MistakeMap::Refresh();
}

}  // namespace

Layout_Title::State& Layout_Title::state() { return engine::Engine::Current().Statics<State>(); }

CellController* Layout_Title::CellOf(const engine::Ref<engine::Node>& node) {
  engine::Node* n = node.get();
  return n ? n->GetComponent<CellController>() : nullptr;
}

void Layout_Title::BuildChart(engine::Node& screenRoot) {
  ListMaker maker;
  maker.listCount = HandChart::kHandCount;
  maker.columnCount = kChartColumns;
  maker.baseGO = screenRoot.Find(TitlePaths::kTableBase);
  maker.parentTF = screenRoot.Find(TitlePaths::kTableParent);
  maker.width = kCellWidth;
  maker.height = kCellHeight;
  assert(maker.baseGO && maker.parentTF && "the screen needs \"Table/Base\" and \"Table/Parent\"");
  if (!maker.baseGO || !maker.parentTF) return;
  const ListMaker::Result grid = maker.Make();
  // The cells stay on whole pixels at every scale, so every line of the chart shows.
  if (const engine::Node* back = maker.baseGO->Find("Back")) {
    const auto* sprite = back->GetComponent<engine::SpriteRenderer>();
    const engine::Vec3 size = sprite ? sprite->localBoundsSize() : engine::Vec3{};
    const engine::Vec3 scale = back->transform().localScale();
    auto* pixelGrid = maker.parentTF->GetComponent<engine::PixelGrid>();
    if (!pixelGrid) pixelGrid = maker.parentTF->AddComponent<engine::PixelGrid>();
    pixelGrid->SetLayout({kCellWidth, kCellHeight}, {size.x * scale.x, size.y * scale.y});
  }

  auto& cells = state().cellTF;
  auto& controllers = state().cellControllers;
  cells = {};
  controllers.clear();
  cells.reserve(HandChart::kHandCount);
  controllers.reserve(HandChart::kHandCount);
  for (int row = 0; row < HandChart::kRows; ++row) {
    for (int column = 0; column < HandChart::kRows; ++column) {
      const std::string& hand = HandChart::HandAt(row, column);
      const engine::Ref<engine::Node>* cellNode = grid.Find(HandChart::CellIndex(row, column));
      assert(cellNode && "the grid holds every cell index");
      cells.AppendUnique(hand, *cellNode);
      CellController* cell = CellOf(*cellNode);
      assert(cell && "the cell template carries a CellController");
      controllers.emplace_back(cell);
      if (cell) cell->Initialize(hand);
    }
  }
}

void Layout_Title::ClearHistory() {
  State& s = state();
  // The newest snapshot's maps become the spare, so the first press after a tab has its maps
  // without a new copy; the others are freed.
  if (!s.spare && !s.paramHistory.empty())
    s.spare = State::Spare{std::move(s.paramHistory.back()), std::move(s.outOfRangeHistory.back())};
  s.paramHistory = {};
  s.outOfRangeHistory = {};
  ++s.historyChanges;
  RedoHistory::Clear();
}

void Layout_Title::PrepareSnapshot() {
  State& s = state();
  if (s.spare || s.paramHistory.size() >= kHistoryLimit) return;
  s.spare = State::Spare{CopyRange(), CopyOutOfRange()};
}

RangeParams Layout_Title::CopyRange() {
  RangeParams range;
  CopyRangeInto(range);
  return range;
}

OutOfRangeMap Layout_Title::CopyOutOfRange() {
  OutOfRangeMap flags;
  CopyOutOfRangeInto(flags);
  return flags;
}

template <typename Map, typename Value>
void Layout_Title::CopyCellsInto(Map& map, Value CellController::*field) {
  const auto& cells = state().cellTF;
  const auto& controllers = state().cellControllers;
  // The controllers kept by BuildChart, unless the cell map was filled some other way.
  const bool kept = controllers.size() == cells.size();
  size_t index = 0;
  auto cellAt = [&](const engine::Ref<engine::Node>& node) -> const CellController* {
    return kept ? controllers[index++].get() : CellOf(node);
  };
  if (map.size() == cells.size()) {
    // Same hands in the same order: assign each hand's value in place. A vector assignment
    // reuses the storage the snapshot already has, and every mix's names live inline.
    auto target = map.begin();
    bool sameShape = true;
    for (const auto& [hand, node] : cells) {
      const CellController* cell = cellAt(node);
      if (!cell || target->first != hand) {
        sameShape = false;
        break;
      }
      target->second = cell->*field;
      ++target;
    }
    if (sameShape) return;
  }
  map = Map();
  map.reserve(cells.size());
  index = 0;
  for (const auto& [hand, node] : cells) {
    const CellController* cell = cellAt(node);
    if (!cell) continue;
    // The copy constructors build new maps with the same keys, values and order: nothing of
    // the cell is shared with the copy.
    map.AppendUnique(hand, cell->*field);
  }
}

void Layout_Title::CopyRangeInto(RangeParams& range) { CopyCellsInto(range, &CellController::parameter); }

void Layout_Title::CopyOutOfRangeInto(OutOfRangeMap& flags) {
  CopyCellsInto(flags, &CellController::isOutOfRange);
}

void Layout_Title::SetUndo() {
  RedoHistory::Clear();
  PushSnapshot();
}

void Layout_Title::PushSnapshot() {
  State& s = state();
  RangeParams range;
  OutOfRangeMap flags;
  // A full history drops its oldest snapshot for the new one; its maps are reused for the new
  // snapshot, as are the spare's while the history fills, so a press allocates nothing.
  if (s.paramHistory.size() >= kHistoryLimit) {
    range = std::move(s.paramHistory.front());
    flags = std::move(s.outOfRangeHistory.front());
    s.paramHistory.pop_front();
    s.outOfRangeHistory.pop_front();
  } else if (s.spare) {
    range = std::move(s.spare->range);
    flags = std::move(s.spare->flags);
    s.spare.reset();
  }
  CopyRangeInto(range);
  CopyOutOfRangeInto(flags);
  s.paramHistory.push_back(std::move(range));
  s.outOfRangeHistory.push_back(std::move(flags));
  ++s.historyChanges;
}

void Layout_Title::Undo() {
  State& s = state();
  if (s.paramHistory.empty()) return;
  assert(s.outOfRangeHistory.size() == s.paramHistory.size());
  const RangeParams range = std::move(s.paramHistory.back());
  const OutOfRangeMap flags = std::move(s.outOfRangeHistory.back());
  s.paramHistory.pop_back();
  s.outOfRangeHistory.pop_back();
  ++s.historyChanges;
  RedoHistory::Push(CopyRange(), CopyOutOfRange());
  WriteIntoCells(range, &flags);
  AutoSave();
}

void Layout_Title::Redo() {
  std::optional<RedoHistory::Entry> entry = RedoHistory::Pop();
  if (!entry) return;
  PushSnapshot();
  WriteIntoCells(entry->range, &entry->flags);
  AutoSave();
}

std::string Layout_Title::CopyText() { return SlotText::Write(CopyRange(), CopyOutOfRange()); }

std::optional<std::string> Layout_Title::Paste(std::string_view text) {
  const RangeTextResult<SlotText::Contents> pasted = SlotText::Read(text);
  if (!pasted) return SlotText::ErrorMessage(pasted.error, state().japanese);
  SetUndo();
  // A text without a marks line keeps the marks on screen.
  const OutOfRangeMap flags = pasted->flags ? *pasted->flags : CopyOutOfRange();
  WriteIntoCells(pasted->range, &flags);
  AutoSave();
  SaySlotReplaced(false);
  return std::nullopt;
}

void Layout_Title::CellsChanged() {
  ShowLiveNumbers();
  HandReadout::Refresh();
}

void Layout_Title::CellPainted() {
  PaintedCells& painted = Painted();
  painted.pending = true;
  if (painted.hook >= 0) return;
  painted.hook = engine::Engine::Current().AddHook(engine::Engine::Phase::Late, [] {
    if (Painted().pending) ShowLiveNumbers();
  });
}

void Layout_Title::AutoSave() {
  // A save the store does not take stays pending (with what the cells show) and is retried;
  // the notice on the screen says so until it is saved.
  PendingSaves::Save(Store(), state().selectedRangeNumber, CopyRange(), CopyOutOfRange());
  SaveNotice::Refresh();
  PrepareSnapshot();
  ShowHistoryButtons();
}

void Layout_Title::WriteIntoCells(const RangeParams& range, const OutOfRangeMap* flags) {
  const auto& cells = state().cellTF;
  // A stored range and a snapshot list the hands in chart order and the combos in index order,
  // so the entry at the same position is tried first and a search is needed only when a text
  // was written in another order.
  auto cellAt = cells.begin();
  auto flagIt = flags ? flags->begin() : OutOfRangeMap::const_iterator();
  for (const auto& [hand, combos] : range) {
    const engine::Ref<engine::Node>* node = nullptr;
    if (cellAt != cells.end() && cellAt->first == hand) {
      node = &cellAt->second;
      ++cellAt;
    } else {
      node = cells.Find(hand);
    }
    // A stored hand, combo or action the chart does not have has no place to go and is
    // skipped; everything that does fit is written.
    CellController* cell = node ? CellOf(*node) : nullptr;
    if (!cell) continue;
    auto mixAt = cell->parameter.begin();
    for (const auto& [combo, mix] : combos) {
      ActionMix* target = nullptr;
      if (mixAt != cell->parameter.end() && mixAt->first == combo) {
        target = &mixAt->second;
        ++mixAt;
      } else {
        target = cell->parameter.Find(combo);
      }
      if (!target) continue;
      for (const auto& [action, value] : mix) {
        if (float* slot = target->Find(action)) *slot = value;
      }
    }
    // A hand the flags do not name (or flags that could not be read at all) is in range.
    const bool* flag = nullptr;
    if (flags) {
      if (flagIt != flags->end() && flagIt->first == hand) {
        flag = &flagIt->second;
        ++flagIt;
      } else {
        flag = flags->Find(hand);
      }
    }
    cell->isOutOfRange = flag ? *flag : false;
    cell->SetImage();
  }
  CellsChanged();
}

bool Layout_Title::WriteSlotIntoCells(int32_t rangeNumber) {
  // What the user painted last and the store did not take yet is newer than the stored text.
  if (const PendingSaves::Entry* pending = PendingSaves::Find(rangeNumber)) {
    WriteIntoCells(pending->range, &pending->flags);
    return true;
  }
  const std::optional<RangeParams> range = UserData::LoadRangeData(Store(), rangeNumber);
  if (!range) return false;
  const std::optional<OutOfRangeMap> flags = UserData::LoadOutOfRangeData(Store(), rangeNumber);
  // Kept before anything can save the slot, which writes its flags text whole.
  if (!flags) DamagedSlot::KeepFlags(rangeNumber);
  WriteIntoCells(*range, flags ? &*flags : nullptr);
  return true;
}

void Layout_Title::LoadData() {
  const int32_t rangeNumber = state().selectedRangeNumber;
  if (!WriteSlotIntoCells(rangeNumber)) {
    DamagedSlot::KeepSlot(rangeNumber);
    Reset();
  }
}

void Layout_Title::SelectRange(int32_t rangeNumber) {
  state().selectedRangeNumber = rangeNumber;
  ClearHistory();
  LoadData();
  PrepareSnapshot();
}

void Layout_Title::LoadAnotherRange(int32_t targetNumber) {
  SetUndo();
  if (!WriteSlotIntoCells(targetNumber)) {
    Reset();
  } else {
    AutoSave();
  }
  SaySlotReplaced(false);
}

void Layout_Title::Reset() {
  SetUndo();
  for (const auto& [hand, node] : state().cellTF) {
    if (CellController* cell = CellOf(node)) cell->Reset();
  }
  CellsChanged();
  AutoSave();
}

// ---------------------------------------------------------------------------------------------
// The screen: opening, texts, and what its controls do (TitleControls wires them).

void Layout_Title::OnActiveLayout() {
  Layout_Drill::LayoutShown();
  state().self = this;
  SaveNotice::Attach(node());
  if (UserData::GetLocalizeSetting(Store()).empty()) {
    const char* language =
        engine::Device::Language() == engine::SystemLanguage::Japanese ? "Japanese" : "English";
    // A store that refuses it asks again at the next start; this run shows English.
    if (engine::Result<void> saved = UserData::SetLocalizeSetting(Store(), language); !saved)
      engine::Log::Error("Layout_Title: " + saved.error());
  }
  Localize();
  if (state().openedBefore) {
    // Back from the drill: the tool and the history are the player's, kept as they were.
    const ActionMix param = TouchController::param();
    const SuitFilter suits = TouchController::targetSuit();
    const bool outOfRange = TouchController::isSelectedOutOfRange();
    TouchController::Initialize();
    TouchController::param() = param;
    TouchController::targetSuit() = suits;
    TouchController::isSelectedOutOfRange() = outOfRange;
  } else {
    TouchController::Initialize();
    ClearHistory();
  }
  state().openedBefore = true;
  BuildChart(node());
  HandReadout::Attach(node(), state().cellControllers);
  TitleControls::Wire(node());
  EditorKeys::Attach();
  LoadData();
  PrepareSnapshot();
  SetImage();
  MistakeMap::Refresh();
  EquityPanel::Open(node());
  // Last, once every control the screen shows is in its template place and state.
  EditorArrangement::Apply(node());
}

void Layout_Title::UndoPressed() {
  Undo();
  if (Layout_Title* screen = self().get()) screen->SetImage();
}

void Layout_Title::RedoPressed() {
  Redo();
  if (Layout_Title* screen = self().get()) screen->SetImage();
}

void Layout_Title::ResetPressed() {
  Reset();
  SaySlotReplaced(true);
}

void Layout_Title::SaySlotReplaced(bool reset) {
  Layout_Title* screen = self().get();
  if (!screen) return;
  const State& s = state();
  const std::string slot = std::to_string(s.selectedRangeNumber);
  std::string text;
  if (s.japanese)
    text = "スロット" + slot + (reset ? "をリセットしました" : "を置き換えました") + " — 元に戻す";
  else
    text = "Slot " + slot + (reset ? " reset" : " replaced") + " — Undo";
  // The offer is for this change only: after a stroke, an undo or a tab switch a tap just closes it.
  const uint64_t change = s.historyChanges;
  const int32_t rangeNumber = s.selectedRangeNumber;
  EditorMessage::ShowWithAction(
      *screen, std::move(text),
      [change, rangeNumber] {
        if (state().historyChanges == change && state().selectedRangeNumber == rangeNumber) UndoPressed();
      },
      kReplacedNoticeSeconds);
}

void Layout_Title::TabPressed(int32_t rangeNumber) {
  SelectRange(rangeNumber);
  if (Layout_Title* screen = self().get()) screen->SetImage();
  MistakeMap::Refresh();
  EquityPanel::SlotChanged();
}

void Layout_Title::Localize() {
  Layout_Title* screen = self().get();
  if (!screen) return;
  engine::Node& root = screen->node();
  const bool japanese = UserData::GetLocalizeSetting(Store()) == "Japanese";
  SaveNotice::Localize();
  state().japanese = japanese;
  HandReadout::SetLanguage(japanese);
  CellsChanged();
  TitleControls::Word(root, japanese);
}

void Layout_Title::SetImage() {
  TitleControls::ShowTool(node(), selectedRangeNumber());
  ShowHistoryButtons();
}

void Layout_Title::ShowHistoryButtons() {
  if (Layout_Title* screen = self().get())
    TitleControls::ShowHistory(screen->node(), !state().paramHistory.empty(), !RedoHistory::empty());
}
