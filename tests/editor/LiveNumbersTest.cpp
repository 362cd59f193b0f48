// The live numbers and the hand readout on the running editor screen, driven the way a user
// drives them: taps and pointer moves through the real event path.
#include <functional>
#include <string>

#include "editor/EditorMessage.h"
#include "editor/HandReadout.h"
#include "editor/TitlePaths.h"
#include "editor/TouchController.h"
#include "engine/device/Device.h"
#include "engine/input/PointerEvent.h"
#include "engine/input/PointerInput.h"
#include "range/RangeStats.h"
#include "range/UserData.h"
#include "tests/support/AppFixture.h"

namespace {

class LiveNumbersTest : public AppFixture {
 public:
  void Press(const std::string& path) { Tap(Editor()->Find(path)); }
  std::string Stats(const char* action) { return TextOf(Editor(), TitlePaths::StatsText(action)); }
  std::string Readout(const std::string& path) {
    return TextOf(Editor(), std::string(TitlePaths::kReadout) + "/" + path);
  }
  bool CardShown() { return ActiveSelf(Editor(), TitlePaths::kReadout); }
  engine::Vec3 CardCorner() { return Editor()->Find(TitlePaths::kReadout)->transform().localPosition(); }

  engine::Node* CellTarget(const std::string& hand) {
    return Editor()->Find("Table/Parent/" + hand + "/ClickTarget");
  }
};

TEST_F(LiveNumbersTest, FollowEveryChangeOfTheSlotOnScreen) {
  StartApp();
  struct Step {
    const char* what;
    std::function<void(LiveNumbersTest&)> act;
    const char* raise;
    const char* fold;
  };
  const Step steps[] = {
      {"opened", [](LiveNumbersTest&) {}, "Raise 0.0 % · 0", "Fold 100.0 % · 1326"},
      {"stroke on a pair", [](LiveNumbersTest& t) { t.Press("Table/Parent/AA/ClickTarget"); },
       "Raise 0.5 % · 6", "Fold 99.5 % · 1320"},
      {"stroke on a suited hand", [](LiveNumbersTest& t) { t.Press("Table/Parent/AKs/ClickTarget"); },
       "Raise 0.8 % · 10", "Fold 99.2 % · 1316"},
      {"undo", [](LiveNumbersTest& t) { t.Press(TitlePaths::kUndoTarget); }, "Raise 0.5 % · 6",
       "Fold 99.5 % · 1320"},
      {"redo", [](LiveNumbersTest&) { Layout_Title::Redo(); }, "Raise 0.8 % · 10", "Fold 99.2 % · 1316"},
      {"tab to an empty slot", [](LiveNumbersTest& t) { t.Press(TitlePaths::TabTarget(2)); },
       "Raise 0.0 % · 0", "Fold 100.0 % · 1326"},
      {"stroke on an offsuit hand", [](LiveNumbersTest& t) { t.Press("Table/Parent/AKo/ClickTarget"); },
       "Raise 0.9 % · 12", "Fold 99.1 % · 1314"},
      {"tab back: slot 1 loads", [](LiveNumbersTest& t) { t.Press(TitlePaths::TabTarget(1)); },
       "Raise 0.8 % · 10", "Fold 99.2 % · 1316"},
      {"copy slot 2 in", [](LiveNumbersTest&) { Layout_Title::LoadAnotherRange(2); }, "Raise 0.9 % · 12",
       "Fold 99.1 % · 1314"},
      {"reset", [](LiveNumbersTest& t) { t.Press(TitlePaths::kResetTarget); }, "Raise 0.0 % · 0",
       "Fold 100.0 % · 1326"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(*this);
    EXPECT_EQ(Stats("Raise"), step.raise);
    EXPECT_EQ(Stats("Call"), "Call 0.0 % · 0");
    EXPECT_EQ(Stats("Fold"), step.fold);
  }
}

TEST_F(LiveNumbersTest, CountWhileTheStrokeRunsAndSpeakTheLanguage) {
  StartApp();
  Press(TitlePaths::PercentTarget("Call", "50"));
  Pointer(engine::PointerEvent::Down, CellTarget("AA"));
  // The way from the Call button to AA crosses the chart, and each cell entered on it holds its
  // three-frame high-speed lock: let those pass before the stroke goes on.
  Frames(4);
  Pointer(engine::PointerEvent::Move, CellTarget("KK"));
  // Before the release: both pairs hold Raise 0.5, Call 0.5.
  EXPECT_EQ(Stats("Raise"), "Raise 0.5 % · 6");
  EXPECT_EQ(Stats("Call"), "Call 0.5 % · 6");
  Pointer(engine::PointerEvent::Up, CellTarget("KK"));

  ASSERT_TRUE(UserData::SetLocalizeSetting(*store, "Japanese"));
  Layout_Title::Localize();
  EXPECT_EQ(Stats("Raise"), "レイズ 0.5 % · 6");
  EXPECT_EQ(Stats("Fold"), "フォールド 99.1 % · 1314");
}

// Marked hands keep their mixes among all 1,326 combos; the share of the range follows on the
// same line while any hand is marked, and goes when the last mark does.
TEST_F(LiveNumbersTest, MarkedHandsAddTheShareOfTheRange) {
  StartApp();
  Press("Table/Parent/AA/ClickTarget");
  Press("Table/Parent/AKo/ClickTarget");
  Press(TitlePaths::kOutOfRangeTarget);
  Press("Table/Parent/AKo/ClickTarget");
  Press("Table/Parent/72o/ClickTarget");
  // 1,302 combos are left in range, 6 of them (AA) raising.
  EXPECT_EQ(Stats("Raise"), "Raise 1.4 % · 18 · 0.5 % of range");
  EXPECT_EQ(Stats("Call"), "Call 0.0 % · 0 · 0.0 % of range");
  EXPECT_EQ(Stats("Fold"), "Fold 98.6 % · 1308 · 99.5 % of range");
  ASSERT_TRUE(UserData::SetLocalizeSetting(*store, "Japanese"));
  Layout_Title::Localize();
  EXPECT_EQ(Stats("Raise"), "レイズ 1.4 % · 18 · レンジの 0.5 %");
  // Painting a hand takes its mark away; with no mark left the lines are as before.
  Press(TitlePaths::PercentTarget("Raise", "100"));
  Press("Table/Parent/AKo/ClickTarget");
  Press("Table/Parent/72o/ClickTarget");
  EXPECT_EQ(Stats("Raise"), "レイズ 2.3 % · 30");
}

TEST_F(LiveNumbersTest, ReadoutShowsTheHandUnderTheMouseAcrossTheChartFromIt) {
  StartApp();
  EXPECT_FALSE(CardShown());
  Press(TitlePaths::PercentTarget("Call", "25"));
  Press("Table/Parent/AKo/ClickTarget");  // Raise 0.75, Call 0.25 on every combo

  Pointer(engine::PointerEvent::Move, CellTarget("AKo"));
  ASSERT_TRUE(CardShown());
  EXPECT_EQ(Readout("Hand"), "AKo");
  EXPECT_EQ(Readout("Note"), "");
  EXPECT_EQ(Readout("Totals/Raise"), "Raise 9");
  EXPECT_EQ(Readout("Totals/Call"), "Call 3");
  EXPECT_EQ(Readout("Totals/Fold"), "Fold 0");
  EXPECT_EQ(Readout("Combos/0"), "AsKh  R 75 · C 25 · F 0");
  EXPECT_EQ(Readout("Combos/11"), "AcKd  R 75 · C 25 · F 0");
  // AKo stands at the top left: the card goes to the bottom right.
  const engine::Vec3 topLeftHand = CardCorner();

  Pointer(engine::PointerEvent::Move, CellTarget("22"));
  EXPECT_EQ(Readout("Hand"), "22");
  EXPECT_EQ(Readout("Combos/0"), "2s2h  R 0 · C 0 · F 100");
  // A pair has six combos: the other lines are hidden.
  EXPECT_TRUE(ActiveSelf(Editor(), "Readout/Combos/5"));
  EXPECT_FALSE(ActiveSelf(Editor(), "Readout/Combos/6"));
  const engine::Vec3 bottomRightHand = CardCorner();
  EXPECT_GT(topLeftHand.x, bottomRightHand.x);
  EXPECT_LT(topLeftHand.y, bottomRightHand.y);

  // Leaving the chart takes the card away.
  Pointer(engine::PointerEvent::Move, Editor()->Find(TitlePaths::kUndoTarget));
  EXPECT_FALSE(CardShown());
}

// The card stands across the chart from the pointer, which is where a stroke is often heading
// (a diagonal from AA towards 22): while a stroke runs it stays away, and when the button comes
// up it describes the hand the stroke ended on.
TEST_F(LiveNumbersTest, TheCardStaysAwayWhileAStrokeRuns) {
  StartApp();
  Pointer(engine::PointerEvent::Move, CellTarget("AA"));
  ASSERT_TRUE(CardShown()) << "hovering";
  Pointer(engine::PointerEvent::Down, CellTarget("AA"));
  EXPECT_FALSE(CardShown()) << "pressed";
  for (const char* hand : {"KK", "QQ", "33", "22"}) {
    Pointer(engine::PointerEvent::Move, CellTarget(hand));
    EXPECT_FALSE(CardShown()) << "dragged onto " << hand;
  }
  Pointer(engine::PointerEvent::Up, CellTarget("22"));
  ASSERT_TRUE(CardShown()) << "released";
  EXPECT_EQ(Readout("Hand"), "22");
  EXPECT_EQ(Readout("Totals/Raise"), "Raise 6") << "the card shows the stroke's paint";
  // The same when the stroke ends off the chart and the mouse comes back.
  Pointer(engine::PointerEvent::Down, CellTarget("AKs"));
  Pointer(engine::PointerEvent::Move, Editor()->Find(TitlePaths::kUndoTarget));
  Pointer(engine::PointerEvent::Up, Editor()->Find(TitlePaths::kUndoTarget));
  EXPECT_FALSE(CardShown());
  Pointer(engine::PointerEvent::Move, CellTarget("AKs"));
  ASSERT_TRUE(CardShown());
  EXPECT_EQ(Readout("Totals/Raise"), "Raise 4");
}

// On a small screen the card grows so that its text keeps its legible size without crowding;
// a live resize lays out the card on screen at once, not when the pointer next moves.
TEST_F(LiveNumbersTest, TheCardFollowsALiveResize) {
  StartApp();
  const auto cardScale = [this] { return Editor()->Find(TitlePaths::kReadout)->transform().localScale().x; };
  const auto resize = [this](int width, int height) {
    engine::Device::SetScreenSize(width, height);
    engine::Camera::SetScreenSize(width, height);
    Frames(1);
  };
  Pointer(engine::PointerEvent::Move, CellTarget("K3o"));
  ASSERT_TRUE(CardShown());
  EXPECT_FLOAT_EQ(cardScale(), 1.0f);
  resize(800, 600);  // 0.625 pixels a unit: the card's 13-unit lines would draw at 8 pixels
  EXPECT_NEAR(cardScale(), 10.0f / (13.0f * 0.625f), 0.01f);
  resize(1280, 720);
  EXPECT_FLOAT_EQ(cardScale(), 1.0f);
}

TEST_F(LiveNumbersTest, OnATouchScreenTheCellLastPressedStaysOnTheCard) {
  StartApp();
  Pointer(engine::PointerEvent::Down, CellTarget("T9s"), 1);
  Pointer(engine::PointerEvent::Up, CellTarget("T9s"), 1);
  Frames(3);
  ASSERT_TRUE(CardShown()) << "the finger lifted";
  EXPECT_EQ(Readout("Hand"), "T9s");
  EXPECT_EQ(Readout("Combos/3"), "Tc9c  R 100 · C 0 · F 0");

  // Marked out of range, the hand says so and keeps its mixes.
  Press(TitlePaths::kOutOfRangeTarget);
  Pointer(engine::PointerEvent::Down, CellTarget("T9s"), 1);
  Pointer(engine::PointerEvent::Up, CellTarget("T9s"), 1);
  EXPECT_EQ(Readout("Note"), "Out of range");
  EXPECT_EQ(Readout("Totals/Raise"), "Raise 4");
  // Undo brings it back in range, and the card follows.
  Press(TitlePaths::kUndoTarget);
  EXPECT_EQ(Readout("Note"), "");
}

TEST_F(LiveNumbersTest, AMessageStaysForAFewSecondsAndANewOneGetsItsFullTime) {
  StartApp();
  Layout_Title& screen = *Layout_Title::self().get();
  EXPECT_EQ(EditorMessage::shown(screen), "");
  EditorMessage::Show(screen, "first");
  EXPECT_EQ(EditorMessage::shown(screen), "first");
  Frames(180);  // 3 s
  EditorMessage::Show(screen, "second");
  Frames(180);
  EXPECT_EQ(EditorMessage::shown(screen), "second")
      << "the first message's time does not cut the second short";
  Frames(62);
  EXPECT_EQ(EditorMessage::shown(screen), "");
}

}  // namespace
