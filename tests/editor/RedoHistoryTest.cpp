/*
 * Checks that redo replays what undo stepped back from, in the cells, the saved texts and the undo
 * history alike. Strokes and undos set up the redo list, and the cells are compared with snapshots
 * taken along the way. The list lasts only until the next change or tab selection.
 */
#include <functional>
#include <string>

#include "EditorFixture.h"
#include "editor/RedoHistory.h"
#include "range/RangeJson.h"

namespace {

using RedoTest = EditorFixture;

// Mixes and out-of-range flags are compared together, since a marking stroke changes the flags and
// leaves the mixes alone.
struct Snapshot {
  RangeParams range;
  OutOfRangeMap flags;
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

Snapshot Cells() { return {Layout_Title::CopyRange(), Layout_Title::CopyOutOfRange()}; }

TEST_F(RedoTest, RedoStepsForwardThroughWhatUndoSteppedBackFrom) {
  OpenScreen();
  const Snapshot fresh = Cells();
  TouchController::SetParameter("Raise", 1);
  Stroke({"AA"});
  const Snapshot one = Cells();
  // The second step changes flags only, so redoing it shows that marks are restored and stored as
  // well as paint.
  TouchController::isSelectedOutOfRange() = true;
  Stroke({"KK", "QQ"});
  TouchController::isSelectedOutOfRange() = false;
  const Snapshot two = Cells();

  Layout_Title::Undo();
  Layout_Title::Undo();
  EXPECT_EQ(Cells(), fresh);
  EXPECT_EQ(RedoHistory::size(), 2u);

  Layout_Title::Redo();
  EXPECT_EQ(Cells(), one);
  EXPECT_EQ(StoredRange(1), RangeJson::WriteRange(one.range));
  Layout_Title::Redo();
  EXPECT_EQ(Cells(), two);
  EXPECT_EQ(StoredFlags(1), RangeJson::WriteOutOfRange(two.flags));
  EXPECT_TRUE(RedoHistory::empty());

  // Redo took its steps onto the undo history: undo walks back through them again.
  Layout_Title::Undo();
  EXPECT_EQ(Cells(), one);
  Layout_Title::Redo();
  EXPECT_EQ(Cells(), two);

  // Nothing left to redo: nothing changes and nothing is saved.
  const int commits = store->commitCount();
  // An empty redo must not push a history entry either, or the next undo would appear to do
  // nothing.
  const size_t history = Layout_Title::paramHistory().size();
  Layout_Title::Redo();
  EXPECT_EQ(Cells(), two);
  EXPECT_EQ(store->commitCount(), commits);
  EXPECT_EQ(Layout_Title::paramHistory().size(), history);
}

TEST_F(RedoTest, AnyNewChangeOrATabSwitchEmptiesTheRedoList) {
  struct Case {
    const char* what;
    std::function<void(RedoTest&)> change;
  };
  const Case cases[] = {
      {"stroke", [](RedoTest& t) { t.Stroke({"99"}); }},
      {"reset", [](RedoTest&) { Layout_Title::Reset(); }},
      {"copy from another slot", [](RedoTest&) { Layout_Title::LoadAnotherRange(3); }},
      {"tab of another slot", [](RedoTest&) { Layout_Title::SelectRange(2); }},
      {"tab of the slot in use", [](RedoTest&) { Layout_Title::SelectRange(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenScreen();
    TouchController::SetParameter("Raise", 1);
    Stroke({"AA"});
    Stroke({"KK"});
    Layout_Title::Undo();
    // AA is still painted and KK is the one step waiting, so the list has something to lose when
    // the change runs.
    ASSERT_EQ(RedoHistory::size(), 1u);
    c.change(*this);
    EXPECT_TRUE(RedoHistory::empty());
    // Beyond the list being empty, a redo now must not bring KK back over the new state.
    const Snapshot after = Cells();
    Layout_Title::Redo();
    EXPECT_EQ(Cells(), after);
    // One case leaves slot 2 selected; the next pass starts from slot 1 again.
    Layout_Title::SelectRange(1);
  }
}

// With no earlier state to return to, undo must neither offer the current cells for redo nor write
// to the store.
TEST_F(RedoTest, UndoWithAnEmptyHistoryLeavesNothingToRedo) {
  BuildScreen();
  Layout_Title::Undo();
  EXPECT_TRUE(RedoHistory::empty());
  EXPECT_EQ(store->commitCount(), 0);
}

}  // namespace
