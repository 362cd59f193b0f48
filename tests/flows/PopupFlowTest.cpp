// The two popups driven through the real app.
#include <string>
#include <vector>

#include "tests/flows/FlowFixture.h"

namespace {

class PopupFlowTest : public FlowFixture {};

TEST_F(PopupFlowTest, LoadCopiesAnotherSlotIntoTheCurrentOneAndUndoTakesItBack) {
  Run({kOpen, "drag " + Cell("AA") + " " + Cell("KK"), "tap Tab/3/ClickTarget", "tap Call/100/ClickTarget",
       "tap " + Cell("22"), "tap Load/ClickTarget", "wait 3", "tap Popup_RangeCopy/1/ClickTarget", "wait 2",
       "quit"});
  const std::string slot1 = Stored("RangeData_1");
  EXPECT_EQ(Stored("RangeData_3"), slot1);
  EXPECT_EQ(Stored("RangeOutOfRangeData_3"), Stored("RangeOutOfRangeData_1"));

  // Again, and then undo: slot 3 is back to its own stroke, slot 1 never changed.
  Run({kOpen, "tap Tab/3/ClickTarget", "tap Call/100/ClickTarget", "tap " + Cell("22"),
       "tap Load/ClickTarget", "wait 3", "tap Popup_RangeCopy/1/ClickTarget", "wait 2",
       "tap UI/Undo/ClickTarget", "wait 2", "quit"});
  // Slot 1 has 22 all Fold; the undo brought back slot 3's own 22, painted Call just before.
  EXPECT_TRUE(HandIs(Range(3), "22", 0, 1, 0));
  EXPECT_TRUE(HandIs(Range(1), "22", 0, 0, 1));
  EXPECT_EQ(Stored("RangeData_1"), slot1);
}

// The current slot's button has no live hit area: a tap where it stands lands on the popup's
// backdrop, so nothing loads and nothing reaches the chart cell under it ("88", which the tool
// would paint Raise), and the popup stays open: its close button is still there to press.
TEST_F(PopupFlowTest, TheCurrentSlotsButtonIsInertAndThePopupShieldsTheChart) {
  Run({kOpen, "tap " + Cell("AA"), "tap Load/ClickTarget", "wait 3", "tap -118,48", "wait 3",
       "tap Popup_RangeCopy/Close/ClickTarget", "wait 2", "quit"});
  const RangeParams range = Range(1);
  EXPECT_TRUE(HandIs(range, "AA", 1, 0, 0));
  EXPECT_TRUE(HandIs(range, "88", 0, 0, 1));
}

TEST_F(PopupFlowTest, SettingsSwitchTheLanguageAndBackKeepsIt) {
  Run({kOpen, "tap Setting/ClickTarget", "wait 3", "tap Language/English/ClickTarget", "wait 2", "quit"},
      {.lang = "ja_JP.UTF-8"});
  EXPECT_EQ(Stored("LocalizeSetting"), "English");

  // Now English is chosen, so only the Japanese button takes a press (a missing target fails
  // the script).
  Run({kOpen, "tap Setting/ClickTarget", "wait 3", "tap Language/Japanese/ClickTarget",
       "tap ButtonBack/ClickTarget", "wait 2", "quit"});
  EXPECT_EQ(Stored("LocalizeSetting"), "Japanese");
}

}  // namespace
