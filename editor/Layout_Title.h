#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "frame/L4_LayoutBase.h"
#include "range/HandChart.h"
#include "range/OrderedMap.h"
#include "range/RangeMaps.h"

class CellController;

// The editor screen's component, and the editor's class-wide slot state: which of the four
// slots is in use, the cells of the chart, and the undo history. The operations here move whole
// ranges between the cells, the history and the range store; they run as long as the screen's
// cells exist. The screen's opening (OnActiveLayout) and its controls build on these.
//
// Cells always own their maps: snapshots and saves build new maps from the cells' values, and
// undo and loading copy values back into the maps the cells already have.
class Layout_Title : public engine::ComponentT<Layout_Title, L4_LayoutBase> {
 public:
  // Snapshots kept for undo; a snapshot beyond this drops the oldest.
  static constexpr size_t kHistoryLimit = 100;
  // The spacing of the chart's cells, in the screen's units.
  static constexpr float kCellWidth = 85.0f;
  static constexpr float kCellHeight = 43.0f;

  struct State {
    engine::Ref<Layout_Title> self;
    // Hand name to cell node, in chart order (row by row); every walk over the cells uses it.
    OrderedMap<std::string, engine::Ref<engine::Node>> cellTF;
    // The cells' controllers in cellTF order, looked up once when the chart is built: every
    // press snapshots all 169 cells, and a component lookup per cell is a tenth of that work.
    std::vector<engine::Ref<CellController>> cellControllers;
    // Oldest first; both lists always have the same length.
    std::deque<RangeParams> paramHistory;
    std::deque<OutOfRangeMap> outOfRangeHistory;
    // Maps of the cells' shape for the next snapshot while the history is not full (a full
    // one reuses its oldest): PrepareSnapshot makes them after a change, when nobody waits, so
    // that the press that starts a stroke writes values into maps that exist instead of
    // allocating a whole range.
    struct Spare {
      RangeParams range;
      OutOfRangeMap flags;
    };
    std::optional<Spare> spare;
    int32_t selectedRangeNumber = 1;
    // Counts the changes of what undo would restore (a snapshot taken, an undo, a new history):
    // an offer to undo one particular change is good only while this has not moved on.
    uint64_t historyChanges = 0;
    // The stored language, as the last Localize found it: the live numbers and the hand readout
    // are redrawn after every painted cell, which must not read the store each time.
    bool japanese = false;
    // The screen opened before in this run: coming back from the drill keeps the paint tool
    // and the undo history as they were.
    bool openedBefore = false;
  };

  const char* TypeName() const override { return "Layout_Title"; }

  // Opens the screen, in this order: becomes `self`; fixes the language default from the
  // device's language when none is stored; sets the texts; resets the paint tool; empties the
  // history; builds the chart; wires the percentage buttons, the suit toggles and the other
  // controls; loads the slot in use; draws the controls.
  void OnActiveLayout() override;
  // Words the open screen for the stored language: Japanese when it is exactly "Japanese",
  // English otherwise. The labels and captions, the live numbers, the hand readout and the save
  // notice follow. Does nothing while no screen is open.
  static void Localize();

  static State& state();
  static engine::Ref<Layout_Title>& self() { return state().self; }
  static const HandChart::Table& handList() { return HandChart::handList(); }
  static OrderedMap<std::string, engine::Ref<engine::Node>>& cellTF() { return state().cellTF; }
  static std::deque<RangeParams>& paramHistory() { return state().paramHistory; }
  static std::deque<OutOfRangeMap>& outOfRangeHistory() { return state().outOfRangeHistory; }
  static int32_t& selectedRangeNumber() { return state().selectedRangeNumber; }

  // Builds the chart under screenRoot: 169 copies of "Table/Base" under "Table/Parent", 13 to a
  // row, 85 units across and 43 down; fills cellTF in chart order and sets up every cell with
  // its hand.
  static void BuildChart(engine::Node& screenRoot);
  // Empties both history lists, and the redo list with them.
  static void ClearHistory();
  // Makes the maps the next snapshot is written into, unless they are there already or the
  // history is full. Runs after every change that took a snapshot and when the screen opens
  // or changes slots, never in a press.
  static void PrepareSnapshot();

  // Appends a snapshot of every cell to the history (at most kHistoryLimit are kept). Every
  // call starts a new change, after which nothing undone can be redone: the redo list empties.
  static void SetUndo();
  // Puts the newest snapshot back into the cells, drops it and saves; nothing when empty. The
  // state it replaces goes onto the redo list.
  static void Undo();
  // Steps forward again to the state the last undo replaced: the cells as they are go onto
  // the undo history (as a snapshot, without emptying the redo list), the state comes back into
  // the cells and is saved. Nothing when there is nothing to redo.
  static void Redo();
  // The cells' values changed (painted, restored, loaded, reset): the live numbers and the
  // hand readout follow.
  static void CellsChanged();
  // A stroke painted a cell: the live numbers follow once, in this frame's late phase (or the
  // next frame's, when called outside one), however many cells the frame's moves entered. The
  // hand readout stays hidden while a stroke runs and is redrawn when it ends.
  static void CellPainted();
  // What the Undo button, a slot tab and redo do on the open screen, controls redrawn after:
  // the buttons and their keys (EditorKeys) both call these, so the two cannot drift apart.
  static void UndoPressed();
  static void RedoPressed();
  static void ResetPressed();
  static void TabPressed(int32_t rangeNumber);
  // After a change that replaced the whole slot on screen (a load from another slot, a paste,
  // a reset): a short notice that says so and undoes that change when tapped, as long as nothing
  // else changed the slot since.
  static void SaySlotReplaced(bool reset);

  // The slot on screen as the three action lines and, when a hand is marked, the marks line
  // (SlotText::Write).
  static std::string CopyText();
  // Reads a pasted text (SlotText::Read) into the slot on screen as one change: a snapshot,
  // every hand's mixes from the text, the out-of-range marks from its marks line (as they are
  // when it has none), a save. A text with an error changes nothing; the first error's message
  // comes back.
  static std::optional<std::string> Paste(std::string_view text);
  // Saves every cell to the slot in use. Every change that took a snapshot ends with this save,
  // so the next snapshot's maps are made here too (PrepareSnapshot).
  static void AutoSave();
  // Shows the slot in use from the store; a slot with nothing readable is reset (and saved).
  // Unreadable texts are kept under "Backup.<key>.<n>" keys first, with a warning and a notice
  // (DamagedSlot).
  static void LoadData();
  // A press on slot tab rangeNumber: the slot becomes the one in use, the history starts
  // empty, and the slot is loaded.
  static void SelectRange(int32_t rangeNumber);
  // Copies slot targetNumber into the slot in use (with a snapshot and a save).
  static void LoadAnotherRange(int32_t targetNumber);
  // Every hand back to all Fold and in range, with a snapshot before and a save after.
  static void Reset();

  // Builds a new range and a new flag map from the cells' values, in cellTF order.
  static RangeParams CopyRange();
  static OutOfRangeMap CopyOutOfRange();
  // The same into existing maps. Maps that already have the chart's shape (a snapshot taken
  // from these cells earlier) get the values written in place without a single allocation;
  // anything else is rebuilt.
  static void CopyRangeInto(RangeParams& range);
  static void CopyOutOfRangeInto(OutOfRangeMap& flags);

  // Shows the paint tool's mix, suits and mode, the selected tab and whether Undo and Redo
  // have anything to do, on the controls (TitleControls).
  void SetImage();

 private:
  // Undo and Redo look pressable only when there is something to undo or redo.
  static void ShowHistoryButtons();

  // SetUndo without touching the redo list.
  static void PushSnapshot();
  // Writes stored or snapshot values into the cells' own maps, skipping hands, combos and
  // actions the chart does not have, and redraws each cell written.
  static void WriteIntoCells(const RangeParams& range, const OutOfRangeMap* flags);
  // Writes slot rangeNumber's stored range and flags into the cells (flags that are missing or
  // unreadable leave every written hand in range). False, with the cells untouched, when the
  // range is missing or unreadable.
  static bool WriteSlotIntoCells(int32_t rangeNumber);
  static CellController* CellOf(const engine::Ref<engine::Node>& node);
  // CopyRangeInto and CopyOutOfRangeInto: one field of every cell into map, in cellTF order.
  template <typename Map, typename Value>
  static void CopyCellsInto(Map& map, Value CellController::*field);
};
