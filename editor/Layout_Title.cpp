#include "editor/Layout_Title.h"

#include <cassert>
#include <string>

#include "editor/CellController.h"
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
#include "editor/TitlePaths.h"
#include "editor/TouchController.h"
#include "engine/core/Engine.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/render/PixelGrid.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "frame/L4_LayoutController.h"
#include "l4/interaction/L4_ClickEvent.h"
#include "range/SlotText.h"
#include "range/UserData.h"

namespace {

// The chart grid: 13 columns kCellWidth apart, 13 rows kCellHeight apart.
constexpr int32_t kChartColumns = 13;

// Undo and Redo with nothing to undo or redo: their label and face show faintly.
constexpr float kDimmedTextAlpha = 0.35f;
constexpr float kDimmedFaceAlpha = 0.45f;
// How long the notice after a whole-slot change offers its undo: longer than a plain message, as
// it asks for a decision.
constexpr double kReplacedNoticeSeconds = 6.0;
// How long the notice of a damaged slot stays: long enough to read the backup's key.
constexpr double kDamagedNoticeSeconds = 10.0;

// Backup keys for the texts of a slot that could not be read. Every key the app itself uses
// starts with "RangeData_", "RangeOutOfRangeData_", "LocalizeSetting" or "L4_Sound_", so a key
// that starts with "Backup." is never one of them, whatever the slot number. The "." after the
// slot number ends it, so slot 1's backups are never mistaken for slot 11's; the last number
// counts the backups of that slot, so an earlier backup is never overwritten.
std::string BackupKey(std::string_view storedKey, int32_t copyNumber) {
  return "Backup." + std::string(storedKey) + "." + std::to_string(copyNumber);
}

// The first backup number that neither of a slot's two texts has used yet.
int32_t NextBackupNumber(engine::KeyValueStore& store, std::string_view rangeKey, std::string_view flagsKey) {
  int32_t copyNumber = 1;
  while (store.HasKey(BackupKey(rangeKey, copyNumber)) || store.HasKey(BackupKey(flagsKey, copyNumber))) {
    ++copyNumber;
  }
  return copyNumber;
}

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

void Layout_Title::KeepUnreadableSlot(int32_t rangeNumber) {
  engine::KeyValueStore& store = Store();
  const std::string rangeKey = UserData::RangeKey(rangeNumber);
  const std::string flagsKey = UserData::OutOfRangeKey(rangeNumber);
  const std::string rangeText = store.GetString(rangeKey, "");
  // A range that is missing or empty is a slot that was never saved: nothing to keep.
  if (rangeText.empty()) return;
  const bool hasFlags = !store.GetString(flagsKey, "").empty();

  // The stored values are copied as the store holds them, not as read back here: what could
  // not be read may hold bytes (a NUL, bytes that are no text) a reading does not give back.
  const int32_t copyNumber = NextBackupNumber(store, rangeKey, flagsKey);
  const std::string rangeBackup = BackupKey(rangeKey, copyNumber);
  const std::string flagsBackup = BackupKey(flagsKey, copyNumber);
  engine::Result<void> kept = [&]() -> engine::Result<void> {
    engine::KeyValueStore::Transaction transaction(store);
    if (engine::Result<void> saved = store.CopyEntry(rangeKey, rangeBackup); !saved) return saved;
    if (hasFlags) {
      if (engine::Result<void> saved = store.CopyEntry(flagsKey, flagsBackup); !saved) return saved;
    }
    return transaction.Commit();
  }();
  if (!kept) {
    engine::Log::Error("Layout_Title: slot " + std::to_string(rangeNumber) +
                       " could not be read, and its stored texts could not be kept either: " + kept.error());
    SayDamaged(rangeNumber, false, "");
    return;
  }
  std::string message = "Layout_Title: slot " + std::to_string(rangeNumber) +
                        " could not be read and is reset; its stored texts were kept under " + rangeBackup;
  if (hasFlags) message += " and " + flagsBackup;
  engine::Log::Warning(message);
  SayDamaged(rangeNumber, false, rangeBackup);
}

void Layout_Title::KeepUnreadableFlags(int32_t rangeNumber) {
  engine::KeyValueStore& store = Store();
  const std::string flagsKey = UserData::OutOfRangeKey(rangeNumber);
  const std::string flagsText = store.GetString(flagsKey, "");
  // Flags that are missing or empty were never saved: every hand in range, nothing to keep.
  if (flagsText.empty()) return;
  // Until the next save the unreadable text stays where it is, and every load of the slot
  // finds it again: a backup that already holds it is enough.
  const int32_t nextNumber = NextBackupNumber(store, UserData::RangeKey(rangeNumber), flagsKey);
  std::string flagsBackup;
  for (int32_t copyNumber = 1; copyNumber < nextNumber && flagsBackup.empty(); ++copyNumber) {
    std::string key = BackupKey(flagsKey, copyNumber);
    if (store.HasKey(key) && store.GetString(key, "") == flagsText) flagsBackup = std::move(key);
  }
  if (flagsBackup.empty()) {
    flagsBackup = BackupKey(flagsKey, nextNumber);
    if (engine::Result<void> saved = store.CopyEntry(flagsKey, flagsBackup); !saved) {
      engine::Log::Error(
          "Layout_Title: the out-of-range flags of slot " + std::to_string(rangeNumber) +
          " could not be read, and their stored text could not be kept either: " + saved.error());
      SayDamaged(rangeNumber, true, "");
      return;
    }
  }
  engine::Log::Warning("Layout_Title: the out-of-range flags of slot " + std::to_string(rangeNumber) +
                       " could not be read and every hand loads in range; their stored text was kept under " +
                       flagsBackup);
  SayDamaged(rangeNumber, true, flagsBackup);
}

void Layout_Title::SayDamaged(int32_t rangeNumber, bool marksOnly, const std::string& backupKey) {
  Layout_Title* screen = self().get();
  if (!screen) return;
  const std::string slot = std::to_string(rangeNumber);
  std::string text;
  // The backup key comes early, so that the message's one line never cuts it off.
  if (state().japanese) {
    text = marksOnly ? "スロット" + slot + "のレンジ外の印を読み込めず解除しました。"
                     : "スロット" + slot + "を読み込めずリセットしました。";
    text += backupKey.empty() ? "壊れたデータは保存できませんでした"
                              : "壊れたデータはバックアップ " + backupKey + " に保存しました";
  } else {
    text = marksOnly ? "Slot " + slot + "'s out-of-range marks were unreadable and cleared; "
                     : "Slot " + slot + " was unreadable and is reset; ";
    text += backupKey.empty() ? "the damaged text could not be kept"
                              : "the damaged text is backed up as " + backupKey;
  }
  EditorMessage::Show(*screen, EditorMessage::OneLine(std::move(text)), EditorMessage::Kind::Error,
                      kDamagedNoticeSeconds);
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
  if (!flags) KeepUnreadableFlags(rangeNumber);
  WriteIntoCells(*range, flags ? &*flags : nullptr);
  return true;
}

void Layout_Title::LoadData() {
  const int32_t rangeNumber = state().selectedRangeNumber;
  if (!WriteSlotIntoCells(rangeNumber)) {
    KeepUnreadableSlot(rangeNumber);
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
// The screen: opening, texts, controls.

namespace {

engine::Node* FindOn(engine::Node& root, const std::string& path) {
  engine::Node* node = root.Find(path);
  // The template is the app's own; a missing control is a fault in it, not a user error.
  if (!node) engine::Log::Error("Layout_Title:「" + path + "」が見つかりません");
  return node;
}

void SetText(engine::Node& root, const std::string& path, std::string value) {
  if (engine::Node* node = FindOn(root, path)) {
    if (auto* text = node->GetComponent<engine::TextMesh>()) text->SetText(std::move(value));
  }
}

void SetActive(engine::Node& root, const std::string& path, bool active) {
  if (engine::Node* node = FindOn(root, path)) node->SetActive(active);
}

// Press handlers act on pointer-down and are never locked out between presses; the two
// buttons that open popups act on a click and then lock for a second, so a double tap cannot
// open the same popup twice.
void OnPress(engine::Node& root, const std::string& path, std::function<void()> action) {
  if (engine::Node* node = FindOn(root, path))
    L4_ClickEvent::SetOnPressEvent(node, std::move(action), true, 0);
}

void OnClick(engine::Node& root, const std::string& path, std::function<void()> action) {
  if (engine::Node* node = FindOn(root, path))
    L4_ClickEvent::SetOnClickEvent(node, std::move(action), false, 0);
}

}  // namespace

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
  WireControls();
  EditorKeys::Attach();
  LoadData();
  PrepareSnapshot();
  SetImage();
  MistakeMap::Refresh();
  EquityPanel::Open(node());
  // Last, once every control the screen shows is in its template place and state.
  EditorArrangement::Apply(node());
}

void Layout_Title::WireControls() {
  engine::Node& root = node();
  // The handlers run while the screen is open; they reach it through `self`, which a handler
  // that fires after the screen was replaced finds empty.
  const auto redraw = [] {
    if (Layout_Title* screen = self().get()) screen->SetImage();
  };

  for (const auto& [step, value] : HandChart::PercentageSteps()) {
    for (std::string_view action : HandChart::kActionNames) {
      OnPress(root, TitlePaths::PercentTarget(action, step), [action, value = value, redraw] {
        TouchController::SetParameter(action, value);
        TouchController::isSelectedOutOfRange() = false;
        redraw();
      });
    }
  }
  for (const auto& [suit, on] : TouchController::targetSuit()) {
    OnPress(root, TitlePaths::SuitTarget(suit), [suit = suit, redraw] {
      bool& entry = TouchController::targetSuit()[suit];
      entry = !entry;
      redraw();
    });
  }
  // Reset redraws the cells itself; the controls show nothing that it changes.
  OnPress(root, TitlePaths::kResetTarget, [] { ResetPressed(); });
  OnPress(root, TitlePaths::kOutOfRangeTarget, [redraw] {
    TouchController::isSelectedOutOfRange() = !TouchController::isSelectedOutOfRange();
    redraw();
  });
  OnPress(root, TitlePaths::kUndoTarget, [] { UndoPressed(); });
  OnPress(root, TitlePaths::kRedoTarget, [] { RedoPressed(); });
  OnPress(root, std::string(TitlePaths::kMessage) + "/" + TitlePaths::kMessageTarget, [] {
    if (Layout_Title* screen = self().get()) EditorMessage::Tapped(*screen);
  });
  for (std::string_view action : HandChart::kActionNames) {
    OnPress(root, TitlePaths::MixTarget(action), [redraw] {
      TouchController::isSelectedOutOfRange() = false;
      redraw();
    });
  }
  for (int32_t i = 1; i <= 4; ++i) {
    OnPress(root, TitlePaths::TabTarget(i), [i] { TabPressed(i); });
  }
  OnClick(root, TitlePaths::kSettingTarget, [] { L4_LayoutController::OpenPopup("Popup_Setting"); });
  OnClick(root, TitlePaths::kLoadTarget, [] { L4_LayoutController::OpenPopup("Popup_RangeCopy"); });
  // The drill is a screen of its own; its click locks like the popups' so a double tap cannot
  // start the change twice.
  OnClick(root, TitlePaths::kDrillTarget, [] { Layout_Drill::Open(); });
  OnPress(root, MistakeMap::kToggleTarget, [] { MistakeMap::Toggle(); });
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
  SetText(root, TitlePaths::kResetText, japanese ? "リセット" : "Reset");
  SetText(root, TitlePaths::kUndoText, japanese ? "1つ戻す" : "Undo");
  SetText(root, TitlePaths::kRedoText, japanese ? "やり直す" : "Redo");
  SetText(root, TitlePaths::kOutOfRangeText, japanese ? "レンジ外" : "Out of\nrange");
  SetText(root, TitlePaths::kLoadText, japanese ? "レンジ読み込み" : "Load range");
  // The template's own captions beyond the four labels above (the title, the mix displays'
  // captions and the colour key) follow the language too. They are decoration: a template
  // without one of them is not at fault, so a missing node is passed over quietly.
  struct Caption {
    std::string path;
    const char* english;
    const char* japanese;
  };
  const Caption kCaptions[] = {
      {TitlePaths::kTitle, "Range Brush", "レンジブラシ"},
      {TitlePaths::MixCaption(HandChart::kRaise), "Raise %", "レイズ %"},
      {TitlePaths::MixCaption(HandChart::kCall), "Call %", "コール %"},
      {TitlePaths::MixCaption(HandChart::kFold), "Fold %", "フォールド %"},
      {TitlePaths::LegendText(HandChart::kRaise), "Raise", "レイズ"},
      {TitlePaths::LegendText(HandChart::kCall), "Call", "コール"},
      {TitlePaths::LegendText(HandChart::kFold), "Fold", "フォールド"},
      {TitlePaths::kDrillText, "Drill", "ドリル"},
      {MistakeMap::kToggleText, "Mistakes", "ミス表示"},
      {MistakeMap::kLegendTitle, "Wrong answers", "不正解の割合"},
      {MistakeMap::kLegendNone, "not drilled", "未出題"},
  };
  for (const Caption& caption : kCaptions) {
    if (engine::Node* node = root.Find(caption.path))
      if (auto* text = node->GetComponent<engine::TextMesh>())
        text->SetText(japanese ? caption.japanese : caption.english);
  }
}

void Layout_Title::SetImage() {
  engine::Node& root = node();
  for (std::string_view action : HandChart::kActionNames) {
    const float* value = TouchController::param().Find(action);
    // The product is taken in single precision and cut toward zero: 0.75 shows "75".
    const int percent = value ? static_cast<int>(*value * 100.0f) : 0;
    SetText(root, TitlePaths::MixText(action), std::to_string(percent));
  }
  SetActive(root, TitlePaths::kOutOfRangeSelected, TouchController::isSelectedOutOfRange());
  for (const auto& [suit, on] : TouchController::targetSuit())
    SetActive(root, TitlePaths::SuitSelected(suit), on);
  for (int32_t i = 1; i <= 4; ++i) {
    SetActive(root, TitlePaths::TabButton(i), i != selectedRangeNumber());
    SetActive(root, TitlePaths::TabSelected(i), i == selectedRangeNumber());
  }
  ShowHistoryButtons();
}

void Layout_Title::ShowHistoryButtons() {
  Layout_Title* screen = self().get();
  if (!screen) return;
  engine::Node& root = screen->node();
  const auto show = [&root](const char* textPath, const char* facePath, bool available) {
    if (engine::Node* node = root.Find(textPath)) {
      if (auto* text = node->GetComponent<engine::TextMesh>()) {
        engine::Color colour = text->color();
        colour.a = available ? 1.0f : kDimmedTextAlpha;
        text->SetColor(colour);
      }
    }
    if (engine::Node* node = root.Find(facePath)) {
      if (auto* face = node->GetComponent<engine::SpriteRenderer>()) {
        engine::Color colour = face->color();
        colour.a = available ? 1.0f : kDimmedFaceAlpha;
        face->SetColor(colour);
      }
    }
  };
  show(TitlePaths::kUndoText, TitlePaths::kUndoFace, !state().paramHistory.empty());
  show(TitlePaths::kRedoText, TitlePaths::kRedoFace, !RedoHistory::empty());
}
