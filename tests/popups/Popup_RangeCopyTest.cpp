/*
 * Tests the popup that copies another saved range slot into the current one, driven by taps in the
 * running app. Ranges are put into the store first where a test needs them, then the app starts,
 * the popup is opened and one of its targets is tapped. Results are read in three places that must
 * agree: the chart's cells, the stored texts for each slot, and the history that undo uses.
 * Further tests check that closing changes nothing, that labels follow the language, and that
 * presses do not reach the chart.
 */
#include <string>

#include "engine/input/BoxCollider.h"
#include "l4/interaction/L4_OnPointerClick.h"
#include "popups/Popup_RangeCopy.h"
#include "tests/popups/PopupFixture.h"

namespace {

class Popup_RangeCopyTest : public PopupFixture {
 public:
  // Looks the cell up in the editor's own map, so the app must have been started. The lookup is
  // dereferenced without a check, so hand must be one of the chart's names, such as AKs or 72o.
  CellController& Cell(const std::string& hand) {
    return *Layout_Title::cellTF().Find(hand)->get()->GetComponent<CellController>();
  }
  // Reads the Raise share of one combo, where 1.0 is always raise and 0.0 is never. Both lookups
  // are dereferenced unchecked, so the combo index must exist for that hand.
  static float RaiseOf(CellController& cell, int combo) { return *cell.parameter.Find(combo)->Find("Raise"); }
};

TEST_F(Popup_RangeCopyTest, TheCurrentSlotsButtonIsGreyAndInertTheOthersReact) {
  StartApp();
  // Moves off slot 1, so the test shows that the grey button follows the selected slot and is not
  // fixed to the first.
  Tap(Editor()->Find("Tab/2/ClickTarget"));
  ASSERT_EQ(Layout_Title::selectedRangeNumber(), 2);
  engine::Node* popup = Open("Popup_RangeCopy");
  ASSERT_TRUE(popup);

  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE("slot " + std::to_string(n));
    const std::string slot = std::to_string(n);
    const engine::Color face =
        popup->Find(slot + "/ButtonLong_Gray")->GetComponent<engine::SpriteRenderer>()->color();
    engine::Node* target = popup->Find(slot + "/ClickTarget");
    if (n == 2) {
      EXPECT_EQ(face.r, 0.5f);
      EXPECT_EQ(face.g, 0.5f);
      EXPECT_EQ(face.b, 0.5f);
      EXPECT_EQ(face.a, 1.0f);
      EXPECT_FALSE(target->activeSelf());
    } else {
      EXPECT_EQ(face.r, 1.0f);
      EXPECT_TRUE(target->activeSelf());
      EXPECT_TRUE(target->GetComponent<L4_OnPointerClick>());
    }
  }

  // A tap where slot 2's button stands lands on the popup's backdrop: nothing loads, the popup
  // stays, and nothing reaches the editor underneath.
  const std::string before = Stored("RangeData_2");
  // The inactive ClickTarget cannot serve as the aim here, so the position comes from the button's
  // visible face.
  TapAt(popup->Find("2/ButtonLong_Gray")->transform().position());
  EXPECT_TRUE(Child("Popup_RangeCopy"));
  EXPECT_EQ(Stored("RangeData_2"), before);
  EXPECT_EQ(Layout_Title::paramHistory().size(), 1u) << "only the empty slot's reset snapshot";
}

TEST_F(Popup_RangeCopyTest, LoadingSlotThreeReplacesTheCurrentSlotSavesItAndCloses) {
  OutOfRangeMap flags = HandChart::FreshOutOfRange();
  flags.Set("72o", true);
  // Written before the app starts, so slot 3 is already filled when the popup loads it. Slot 1 has
  // nothing stored and begins with no Raise, as the assertion on AKs confirms.
  ASSERT_TRUE(UserData::SaveRangeData(engine::Engine::Current().store(), 3, RangeWithRaise("AKs"), flags));
  const std::string slot3Range = Stored("RangeData_3");
  const std::string slot3Flags = Stored("RangeOutOfRangeData_3");
  StartApp();
  ASSERT_EQ(RaiseOf(Cell("AKs"), 0), 0.0f);
  const size_t historyBefore = Layout_Title::paramHistory().size();

  Tap(Open("Popup_RangeCopy")->Find("3/ClickTarget"));

  EXPECT_FALSE(Child("Popup_RangeCopy"));
  // The selection stays on slot 1: loading copies slot 3's contents and does not switch to that
  // slot.
  EXPECT_EQ(Layout_Title::selectedRangeNumber(), 1);
  // A suited hand has four combos, one for each suit, and all of them must take the copied value.
  for (int combo = 0; combo < 4; ++combo) EXPECT_EQ(RaiseOf(Cell("AKs"), combo), 1.0f);
  EXPECT_TRUE(Cell("72o").isOutOfRange);
  EXPECT_FALSE(Cell("72o").node().Find("Combo")->activeSelf());
  // The copy is saved under slot 1 in the same form as slot 3's own texts; slot 3 is untouched.
  EXPECT_EQ(Stored("RangeData_1"), slot3Range);
  EXPECT_EQ(Stored("RangeOutOfRangeData_1"), slot3Flags);
  EXPECT_EQ(Stored("RangeData_3"), slot3Range);
  // Exactly one new snapshot, so that a single undo takes back the whole copy.
  EXPECT_EQ(Layout_Title::paramHistory().size(), historyBefore + 1);

  // The copy can be undone: slot 1 is all Fold again, and saved so.
  Tap(Editor()->Find("UI/Undo/ClickTarget"));
  EXPECT_EQ(RaiseOf(Cell("AKs"), 0), 0.0f);
  EXPECT_FALSE(Cell("72o").isOutOfRange);
  EXPECT_NE(Stored("RangeData_1"), slot3Range);
}

TEST_F(Popup_RangeCopyTest, LoadingANeverSavedSlotResetsTheCurrentOne) {
  // Slot 1 starts with a visible Raise on AA, so that the reset has something to clear: 1.0 before
  // the tap, 0.0 after it.
  ASSERT_TRUE(UserData::SaveRangeData(engine::Engine::Current().store(), 1, RangeWithRaise("AA"),
                                      HandChart::FreshOutOfRange()));
  StartApp();
  ASSERT_EQ(RaiseOf(Cell("AA"), 0), 1.0f);

  Tap(Open("Popup_RangeCopy")->Find("4/ClickTarget"));

  EXPECT_FALSE(Child("Popup_RangeCopy"));
  EXPECT_EQ(RaiseOf(Cell("AA"), 0), 0.0f);
  EXPECT_EQ(Stored("RangeData_4"), "") << "the empty source slot stays empty";
  // The snapshot of the copy and the one of the reset it fell back to.
  EXPECT_EQ(Layout_Title::paramHistory().size(), 2u);
}

TEST_F(Popup_RangeCopyTest, CloseLeavesEverythingAsItWas) {
  StartApp();
  const std::string before = Stored("RangeData_1");
  // Compared with its own earlier size, so the test does not depend on how many snapshots starting
  // the app makes.
  const size_t history = Layout_Title::paramHistory().size();
  Tap(Open("Popup_RangeCopy")->Find("Close/ClickTarget"));
  EXPECT_FALSE(Child("Popup_RangeCopy"));
  EXPECT_EQ(Stored("RangeData_1"), before);
  EXPECT_EQ(Layout_Title::paramHistory().size(), history);
}

TEST_F(Popup_RangeCopyTest, TextsFollowTheLanguage) {
  struct Case {
    const char* language;
    const char* title;
    const char* close;
    const char* slot3;
  };
  const Case cases[] = {
      {"English", "Load other range", "Close", "Load 3"},
      {"Japanese", "他のレンジを読み込む", "閉じる", "レンジ3を読み込む"},
  };
  StartApp();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // The language changes while the app is running, and the popup opened next must already show
    // it, so each case opens a new one.
    ASSERT_TRUE(UserData::SetLocalizeSetting(engine::Engine::Current().store(), c.language));
    engine::Node* popup = Open("Popup_RangeCopy");
    EXPECT_EQ(TextOf(popup, "Title"), c.title);
    EXPECT_EQ(TextOf(popup, "Close/Text"), c.close);
    EXPECT_EQ(TextOf(popup, "3/Text"), c.slot3);
    // The conversion to std::string compares the characters; two plain char pointers would compare
    // addresses.
    if (std::string(c.language) == "English") {
      for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(TextOf(popup, std::to_string(n) + "/Text"), "Load " + std::to_string(n));
    }
    popup->GetComponent<Popup_RangeCopy>()->ClosePopup();
    // Gives the closing one frame to finish before the next case opens the popup again.
    Frames(1);
  }
}

// The popup is modal: its full-screen hit area stands between the pointer and the chart, so a
// press on a cell that the popup covers paints nothing, and neither does one beside the panel.
TEST_F(Popup_RangeCopyTest, PressesNeverReachTheEditorUnderThePopup) {
  StartApp();
  const std::string before = Stored("RangeData_1");
  engine::Node* popup = Open("Popup_RangeCopy");
  for (const char* hand : {"AA", "T9s", "22"}) {
    SCOPED_TRACE(hand);
    // Aims at the centre of the cell's own hit area, the spot where a press would paint the cell
    // if the popup were not in front.
    TapAt(Layout_Title::cellTF()
              .Find(hand)
              ->get()
              ->Find("ClickTarget")
              ->GetComponent<engine::Collider>()
              ->worldCenter());
    EXPECT_EQ(RaiseOf(Cell(hand), 0), 0.0f);
  }
  EXPECT_EQ(Stored("RangeData_1"), before);
  // The same node must still be open, so none of the presses closed the popup or replaced it.
  EXPECT_EQ(Child("Popup_RangeCopy"), popup);
}

}  // namespace
