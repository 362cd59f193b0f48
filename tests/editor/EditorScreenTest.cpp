// The editor screen's own controls on the packaged template, in the running app: what it shows when it opens
// and what each kind of control changes.
#include <string>

#include "editor/TouchController.h"
#include "frame/L4_PopupBase.h"
#include "tests/support/AppFixture.h"

namespace {

class EditorScreenTest : public AppFixture {
 public:
  void Press(const std::string& path) { Tap(Editor()->Find(path)); }
  std::string Mix() {
    return TextOf(Editor(), "UI/Raise/Param/Text") + "/" + TextOf(Editor(), "UI/Call/Param/Text") + "/" +
           TextOf(Editor(), "UI/Fold/Param/Text");
  }
};

TEST_F(EditorScreenTest, OpensWithTheToolsStartStateAndTabOneSelected) {
  StartApp();
  EXPECT_EQ(Mix(), "100/0/0");
  for (const char* suit : {"s", "h", "d", "c"})
    EXPECT_TRUE(ActiveSelf(Editor(), std::string("UI/Suit/") + suit + "/Selected"));
  EXPECT_FALSE(ActiveSelf(Editor(), "UI/OutOfRange/Button/Selected"));
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    const std::string tab = "Tab/" + std::to_string(i);
    EXPECT_EQ(ActiveSelf(Editor(), tab + "/ButtonMini_Blue"), i == 1);
    EXPECT_EQ(ActiveSelf(Editor(), tab + "/Button"), i != 1);
  }
  EXPECT_EQ(TextOf(Editor(), "Load/Text"), "Load range");
  EXPECT_EQ(Layout_Title::cellTF().size(), 169u);
}

TEST_F(EditorScreenTest, PercentageButtonsSetTheMixAndItsDisplays) {
  StartApp();
  struct Step {
    const char* button;
    const char* shows;
  };
  // The paint tool's worked sequence, pressed on the screen.
  const Step steps[] = {{"UI/Call/50", "50/50/0"}, {"UI/Fold/75", "25/0/75"},  {"UI/Fold/25", "25/0/75"},
                        {"UI/Raise/0", "0/0/100"}, {"UI/Raise/75", "75/0/25"}, {"UI/Call/50", "50/50/0"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.button);
    Press(std::string(step.button) + "/ClickTarget");
    EXPECT_EQ(Mix(), step.shows);
  }
}

// With the out-of-range mode on, a percentage button and a mix display each switch it off.
TEST_F(EditorScreenTest, PercentageButtonsAndMixDisplaysLeaveTheOutOfRangeMode) {
  StartApp();
  for (const char* control : {"UI/Call/25/ClickTarget", "UI/Fold/Param/ClickTarget"}) {
    SCOPED_TRACE(control);
    Press("UI/OutOfRange/Button/ClickTarget");
    ASSERT_TRUE(TouchController::isSelectedOutOfRange());
    EXPECT_TRUE(ActiveSelf(Editor(), "UI/OutOfRange/Button/Selected"));
    Press(control);
    EXPECT_FALSE(TouchController::isSelectedOutOfRange());
    EXPECT_FALSE(ActiveSelf(Editor(), "UI/OutOfRange/Button/Selected"));
  }
}

TEST_F(EditorScreenTest, ASuitToggledTwiceIsAsBefore) {
  StartApp();
  Press("UI/Suit/h/ClickTarget");
  EXPECT_FALSE(*TouchController::targetSuit().Find("h"));
  EXPECT_FALSE(ActiveSelf(Editor(), "UI/Suit/h/Selected"));
  EXPECT_TRUE(ActiveSelf(Editor(), "UI/Suit/s/Selected"));
  // Past the click guards' three-frame lock, so the second press counts.
  Frames(2);
  Press("UI/Suit/h/ClickTarget");
  EXPECT_TRUE(*TouchController::targetSuit().Find("h"));
  EXPECT_TRUE(ActiveSelf(Editor(), "UI/Suit/h/Selected"));
}

TEST_F(EditorScreenTest, TabsMoveTheSelectionAndTheCurrentTabReloads) {
  StartApp();
  Press("Tab/3/ClickTarget");
  EXPECT_EQ(Layout_Title::selectedRangeNumber(), 3);
  EXPECT_TRUE(ActiveSelf(Editor(), "Tab/3/ButtonMini_Blue"));
  EXPECT_FALSE(ActiveSelf(Editor(), "Tab/3/Button"));
  EXPECT_TRUE(ActiveSelf(Editor(), "Tab/1/Button"));
  Press("UI/Undo/ClickTarget");  // the empty slot's reset snapshot
  ASSERT_TRUE(Layout_Title::paramHistory().empty());
  Press("Table/Parent/AA/ClickTarget");
  EXPECT_EQ(Layout_Title::paramHistory().size(), 1u);
  Press("Tab/3/ClickTarget");
  EXPECT_TRUE(Layout_Title::paramHistory().empty())
      << "pressing the tab in use reloads it with a new history";
  EXPECT_TRUE(ActiveSelf(Editor(), "Tab/3/ButtonMini_Blue"));
}

// Settings and Load act on a click and then lock for a second, so a double tap opens one popup.
TEST_F(EditorScreenTest, ADoubleTapOnLoadOpensOnePopup) {
  StartApp();
  Press("Load/ClickTarget");
  ASSERT_TRUE(Child("Popup_RangeCopy"));
  Child("Popup_RangeCopy")->GetComponent<L4_PopupBase>()->ClosePopup();
  Frames(1);
  Press("Load/ClickTarget");
  EXPECT_FALSE(Child("Popup_RangeCopy")) << "within the second after the first click";
  Frames(60);
  Press("Load/ClickTarget");
  EXPECT_TRUE(Child("Popup_RangeCopy"));
}

}  // namespace
