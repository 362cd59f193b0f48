#include <string>
#include <vector>

#include "EditorFixture.h"
#include "range/HandChart.h"
#include "range/RangeJson.h"
#include "range/UserData.h"

namespace {

using Layout_TitleTest = EditorFixture;

struct Snapshot {
  RangeParams range;
  OutOfRangeMap flags;
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

Snapshot Cells() { return {Layout_Title::CopyRange(), Layout_Title::CopyOutOfRange()}; }

// A range unlike the fresh one: every third hand raises on every combo, "AKo" is out of range.
void PaintSomething(EditorFixture& f) {
  TouchController::SetParameter("Raise", 1);
  f.Stroke({"AA", "KQs", "72o"});
  TouchController::isSelectedOutOfRange() = true;
  f.Stroke({"AKo"});
  TouchController::isSelectedOutOfRange() = false;
}

TEST_F(Layout_TitleTest, FreshInstallResetsAndSavesSlotOneOnOpening) {
  OpenScreen();
  EXPECT_EQ(StoredRange(1), RangeJson::WriteRange(HandChart::FreshRange()));
  EXPECT_EQ(StoredFlags(1), RangeJson::WriteOutOfRange(HandChart::FreshOutOfRange()));
  EXPECT_EQ(store->commitCount(), 1);
  EXPECT_EQ(Layout_Title::paramHistory().size(), 1u);
  EXPECT_EQ(Layout_Title::outOfRangeHistory().size(), 1u);
  EXPECT_EQ(StoredRange(2), "");
  // Snapshots and saves walk the cells in chart order.
  std::vector<std::string> order;
  for (const auto& [hand, combos] : Layout_Title::CopyRange()) order.push_back(hand);
  ASSERT_EQ(order.size(), 169u);
  EXPECT_EQ(order[1], "AKs");
  EXPECT_EQ(order[13], "AKo");
  EXPECT_EQ(order[168], "22");
}

TEST_F(Layout_TitleTest, HistoryKeepsTheLatestHundredSnapshots) {
  BuildScreen();
  ASSERT_TRUE(Layout_Title::paramHistory().empty());
  std::vector<Snapshot> before;
  const char* steps[] = {"0", "25", "50", "75", "100"};
  for (int i = 0; i < 150; ++i) {
    before.push_back(Cells());
    TouchController::SetParameter(i % 2 ? "Call" : "Raise",
                                  HandChart::PercentageSteps().Find(steps[i % 5])[0]);
    TouchController::isSelectedOutOfRange() = i % 7 == 0;
    const std::string& hand = HandChart::HandAt(i % 13, (i * 5) % 13);
    TouchController::OnPress(Cell(hand));
    TouchController::OnRelease();
  }
  TouchController::isSelectedOutOfRange() = false;
  // Neighbouring states differ, so landing on the right one is not luck.
  ASSERT_NE(before[50], before[49]);
  ASSERT_NE(before[50], before[51]);
  EXPECT_EQ(Layout_Title::paramHistory().size(), 100u);
  EXPECT_EQ(Layout_Title::outOfRangeHistory().size(), 100u);

  for (int undo = 0; undo < 100; ++undo) Layout_Title::Undo();
  EXPECT_EQ(Cells(), before[50]);
  // Every undo that restored something saved the slot it restored.
  EXPECT_EQ(StoredRange(1), RangeJson::WriteRange(before[50].range));
  EXPECT_EQ(StoredFlags(1), RangeJson::WriteOutOfRange(before[50].flags));

  const int commits = store->commitCount();
  Layout_Title::Undo();
  EXPECT_EQ(Cells(), before[50]);
  EXPECT_EQ(store->commitCount(), commits);
}

TEST_F(Layout_TitleTest, UndoRestoresMixesAndMarksIntoTheCellsOwnMaps) {
  OpenScreen();
  const Snapshot fresh = Cells();
  const ActionMix* aaMix = Cell("AA").parameter.Find(0);
  PaintSomething(*this);
  ASSERT_TRUE(Cell("AKo").isOutOfRange);
  Layout_Title::Undo();
  Layout_Title::Undo();
  Layout_Title::Undo();  // the one from opening: still all Fold
  EXPECT_EQ(Cells(), fresh);
  EXPECT_FALSE(Cell("AKo").node().Find("Combo") == nullptr);
  EXPECT_TRUE(Cell("AKo").node().Find("Combo")->activeSelf());
  // The cell kept its own map; it did not adopt the snapshot's.
  EXPECT_EQ(Cell("AA").parameter.Find(0), aaMix);
}

TEST_F(Layout_TitleTest, TabToAnEmptySlotResetsItAndOneUndoBringsTheOldRangeIn) {
  OpenScreen();
  PaintSomething(*this);
  const Snapshot painted = Cells();
  const std::string slotOne = StoredRange(1);

  Layout_Title::SelectRange(2);
  EXPECT_EQ(Layout_Title::selectedRangeNumber(), 2);
  EXPECT_EQ(Cells().range, HandChart::FreshRange());
  EXPECT_EQ(StoredRange(2), RangeJson::WriteRange(HandChart::FreshRange()));
  ASSERT_EQ(Layout_Title::paramHistory().size(), 1u);

  Layout_Title::Undo();
  EXPECT_EQ(Cells(), painted);
  EXPECT_EQ(StoredRange(2), slotOne);
  EXPECT_EQ(StoredRange(1), slotOne);
}

TEST_F(Layout_TitleTest, TabOfTheSlotInUseReloadsItAndEmptiesTheHistory) {
  OpenScreen();
  PaintSomething(*this);
  const Snapshot saved = Cells();
  // A change that was never saved disappears with the reload.
  Cell("QQ").SetOutOfRange();
  const int commits = store->commitCount();
  Layout_Title::SelectRange(1);
  EXPECT_EQ(Cells(), saved);
  EXPECT_TRUE(Layout_Title::paramHistory().empty());
  EXPECT_TRUE(Layout_Title::outOfRangeHistory().empty());
  EXPECT_EQ(store->commitCount(), commits);
}

// Snapshots are written into maps kept from earlier ones: after a tab, the first press writes
// into the maps of the emptied history's newest snapshot, which held another slot's state, and
// every release makes the maps for the next press. What each undo brings back is still the
// state its press found.
TEST_F(Layout_TitleTest, SnapshotsInKeptMapsHoldTheStateThePressFound) {
  OpenScreen();
  PaintSomething(*this);
  Layout_Title::SelectRange(2);
  TouchController::SetParameter("Call", 1);
  Stroke({"99"});
  Layout_Title::SelectRange(1);
  const Snapshot slotOne = Cells();
  Stroke({"AKs"});
  const Snapshot afterFirst = Cells();
  Stroke({"QQ", "JJ"});
  ASSERT_EQ(Layout_Title::paramHistory().size(), 2u);
  Layout_Title::Undo();
  EXPECT_EQ(Cells(), afterFirst);
  Layout_Title::Undo();
  EXPECT_EQ(Cells(), slotOne);
  EXPECT_TRUE(Layout_Title::paramHistory().empty());
}

TEST_F(Layout_TitleTest, LoadAnotherRangeCopiesIntoTheSlotInUseOnly) {
  OpenScreen();
  Layout_Title::SelectRange(3);
  PaintSomething(*this);
  const Snapshot third = Cells();
  const std::string slotThree = StoredRange(3);
  Layout_Title::SelectRange(2);
  TouchController::SetParameter("Call", 1);
  Stroke({"99"});
  const Snapshot second = Cells();
  const std::string slotTwo = StoredRange(2);
  const size_t history = Layout_Title::paramHistory().size();

  Layout_Title::LoadAnotherRange(3);
  EXPECT_EQ(Layout_Title::selectedRangeNumber(), 2);
  EXPECT_EQ(Layout_Title::paramHistory().size(), history + 1);
  // Hands the source names are written over; the copy fits the chart whole here.
  EXPECT_EQ(Cells(), third);
  EXPECT_EQ(StoredRange(2), slotThree);
  EXPECT_EQ(StoredRange(3), slotThree);

  Layout_Title::Undo();
  EXPECT_EQ(Cells(), second);
  EXPECT_EQ(StoredRange(2), slotTwo);
}

TEST_F(Layout_TitleTest, LoadAnotherRangeFromAnEmptySlotTakesTwoSnapshots) {
  OpenScreen();
  PaintSomething(*this);
  const Snapshot painted = Cells();
  const size_t history = Layout_Title::paramHistory().size();
  const int commits = store->commitCount();

  Layout_Title::LoadAnotherRange(4);
  EXPECT_EQ(Layout_Title::paramHistory().size(), history + 2);
  EXPECT_EQ(Cells().range, HandChart::FreshRange());
  EXPECT_EQ(StoredRange(1), RangeJson::WriteRange(HandChart::FreshRange()));
  EXPECT_EQ(StoredRange(4), "");
  EXPECT_EQ(store->commitCount(), commits + 1);

  Layout_Title::Undo();
  EXPECT_EQ(Cells(), painted);
  Layout_Title::Undo();
  EXPECT_EQ(Cells(), painted);
}

TEST_F(Layout_TitleTest, StoredRangeThatLacksAHandLeavesThatCellAsItWas) {
  OpenScreen();
  PaintSomething(*this);
  RangeParams partial;
  ComboParams kk = HandChart::FreshRange().Find("KK")[0];
  kk.Find(5)->Set("Call", 0.75f);
  kk.Find(5)->Set("Fold", 0.25f);
  partial.Set("KK", kk);
  OutOfRangeMap flags;
  flags.Set("KK", true);
  ASSERT_TRUE(UserData::SaveRangeData(*store, 2, partial, flags));

  const Snapshot before = Cells();
  Layout_Title::SelectRange(2);
  Snapshot after = Cells();
  EXPECT_EQ(*after.range.Find("KK"), kk);
  EXPECT_TRUE(*after.flags.Find("KK"));
  after.range.Set("KK", *before.range.Find("KK"));
  after.flags.Set("KK", *before.flags.Find("KK"));
  EXPECT_EQ(after, before);
}

// Mend: a stored range that does not fit the chart loads what fits and skips the rest.
TEST_F(Layout_TitleTest, StoredRangeThatDoesNotFitTheChartLoadsWhatFits) {
  OpenScreen();
  const Snapshot fresh = Cells();
  // Unknown hand, combo index out of the hand's range, unknown action, a valid combo; flags
  // that name another hand only.
  ASSERT_TRUE(store->SetString(
      "RangeData_2", R"({"XYz":{"0":{"Fold":0,"Call":0,"Raise":1}},)"
                     R"("AKs":{"7":{"Fold":0,"Call":0,"Raise":1},"-1":{"Raise":1},)"
                     R"("1":{"Bet":1,"Fold":0.5,"Call":0.5}},"AA":{"2":{"Raise":0.25,"Fold":0.75}}})"));
  ASSERT_TRUE(store->SetString("RangeOutOfRangeData_2", R"({"QQ":true,"XYz":true})"));
  Cell("AKs").SetOutOfRange();
  Cell("AA").SetOutOfRange();

  Layout_Title::SelectRange(2);
  Snapshot want = fresh;
  ActionMix& aks1 = *want.range.Find("AKs")->Find(1);
  aks1.Set("Fold", 0.5f);
  aks1.Set("Call", 0.5f);
  ActionMix& aa2 = *want.range.Find("AA")->Find(2);
  aa2.Set("Raise", 0.25f);
  aa2.Set("Fold", 0.75f);
  // Both loaded hands are in range: the flags do not name them. QQ is not loaded.
  EXPECT_EQ(Cells(), want);
  EXPECT_EQ(Cell("AKs").parameter.size(), 4u);
  EXPECT_EQ(Cell("AKs").parameter.Find(1)->size(), 3u);
  EXPECT_TRUE(Cell("AA").node().Find("Combo")->activeSelf());

  // Flags that cannot be read at all leave every loaded hand in range.
  Cell("AA").SetOutOfRange();
  ASSERT_TRUE(store->SetString("RangeOutOfRangeData_2", "[not flags"));
  Layout_Title::SelectRange(2);
  EXPECT_FALSE(Cell("AA").isOutOfRange);
}

// Mend: the texts of an unreadable slot are kept before the reset saves over them.
TEST_F(Layout_TitleTest, UnreadableSlotIsKeptUnderBackupKeysBeforeTheReset) {
  const std::string badRange = R"({"AA":{"zero":{"Fold":1}}})";
  const std::string flags = R"({"AA":true})";
  ASSERT_TRUE(store->SetString("RangeData_1", badRange));
  ASSERT_TRUE(store->SetString("RangeOutOfRangeData_1", flags));
  ASSERT_TRUE(store->SetString("RangeData_11", "{}"));
  OpenScreen();

  EXPECT_EQ(store->GetString("Backup.RangeData_1.1", ""), badRange);
  EXPECT_EQ(store->GetString("Backup.RangeOutOfRangeData_1.1", ""), flags);
  EXPECT_EQ(StoredRange(1), RangeJson::WriteRange(HandChart::FreshRange()));
  EXPECT_EQ(StoredFlags(1), RangeJson::WriteOutOfRange(HandChart::FreshOutOfRange()));
  EXPECT_EQ(StoredRange(11), "{}");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0],
            "Layout_Title: slot 1 could not be read and is reset; its stored texts were kept under "
            "Backup.RangeData_1.1 and Backup.RangeOutOfRangeData_1.1");
  // Everything else is as for an empty slot: one snapshot, the reset saved.
  EXPECT_EQ(Layout_Title::paramHistory().size(), 1u);

  // A second damaged text of the same slot never overwrites the first backup.
  ASSERT_TRUE(store->SetString("RangeData_1", "not json"));
  Layout_Title::SelectRange(1);
  EXPECT_EQ(store->GetString("Backup.RangeData_1.1", ""), badRange);
  EXPECT_EQ(store->GetString("Backup.RangeData_1.2", ""), "not json");
  EXPECT_EQ(store->GetString("Backup.RangeOutOfRangeData_1.2", ""),
            RangeJson::WriteOutOfRange(HandChart::FreshOutOfRange()));

  // A slot that was simply never saved has nothing to keep and logs nothing.
  warnings.clear();
  Layout_Title::SelectRange(3);
  EXPECT_TRUE(warnings.empty());
  EXPECT_FALSE(store->HasKey("Backup.RangeData_3.1"));
}

// Mend: flags that cannot be read beside a range that can are kept before a save writes
// readable flags over them.
TEST_F(Layout_TitleTest, UnreadableFlagsBesideAGoodRangeAreKeptBeforeTheNextSave) {
  RangeParams range = HandChart::FreshRange();
  ActionMix& aa0 = *range.Find("AA")->Find(0);
  aa0.Set("Fold", 0.0f);
  aa0.Set("Raise", 1.0f);
  const std::string rangeText = RangeJson::WriteRange(range);
  const std::string badFlags = R"({"AA":true,"KK":tru)";
  ASSERT_TRUE(store->SetString("RangeData_1", rangeText));
  ASSERT_TRUE(store->SetString("RangeOutOfRangeData_1", badFlags));
  // A backup from an earlier reset of the slot keeps its number.
  ASSERT_TRUE(store->SetString("Backup.RangeData_1.1", "older"));
  BuildScreen();
  Cell("AA").SetOutOfRange();
  Cell("KK").SetOutOfRange();

  Layout_Title::LoadData();
  EXPECT_EQ(Layout_Title::CopyRange(), range);
  // The flags could not be read: every loaded hand is in range.
  EXPECT_FALSE(Cell("AA").isOutOfRange);
  EXPECT_FALSE(Cell("KK").isOutOfRange);
  EXPECT_EQ(store->GetString("Backup.RangeOutOfRangeData_1.2", ""), badFlags);
  EXPECT_EQ(store->GetString("Backup.RangeData_1.1", ""), "older");
  EXPECT_FALSE(store->HasKey("Backup.RangeOutOfRangeData_1.1"));
  const std::string warning =
      "Layout_Title: the out-of-range flags of slot 1 could not be read and every hand loads in range; "
      "their stored text was kept under Backup.RangeOutOfRangeData_1.2";
  ASSERT_EQ(warnings, std::vector<std::string>{warning});
  // Loading succeeded: nothing was reset or saved, the text is still in place.
  EXPECT_TRUE(Layout_Title::paramHistory().empty());
  EXPECT_EQ(StoredFlags(1), badFlags);

  // Loading the slot again before any save finds the same text: no second copy.
  Layout_Title::SelectRange(1);
  EXPECT_FALSE(store->HasKey("Backup.RangeOutOfRangeData_1.3"));
  EXPECT_EQ(warnings, (std::vector<std::string>{warning, warning}));

  // A stroke saves readable flags over the broken text; the backup stays.
  TouchController::isSelectedOutOfRange() = true;
  Stroke({"QQ"});
  TouchController::isSelectedOutOfRange() = false;
  OutOfRangeMap want = HandChart::FreshOutOfRange();
  want.Set("QQ", true);
  EXPECT_EQ(StoredFlags(1), RangeJson::WriteOutOfRange(want));
  EXPECT_EQ(store->GetString("Backup.RangeOutOfRangeData_1.2", ""), badFlags);
  EXPECT_EQ(StoredRange(1), rangeText);

  // Readable flags are nothing to keep.
  warnings.clear();
  Layout_Title::SelectRange(1);
  EXPECT_TRUE(warnings.empty());
  EXPECT_TRUE(Cell("QQ").isOutOfRange);
}

}  // namespace
