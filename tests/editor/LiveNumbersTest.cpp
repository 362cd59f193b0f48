// The live numbers and the hand readout on the running editor screen, driven the way a user
// drives them: taps and pointer moves through the real event path.
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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
  bool ReadoutShown() { return ActiveSelf(Editor(), TitlePaths::kReadout); }
  engine::Vec3 ReadoutCorner() { return Editor()->Find(TitlePaths::kReadout)->transform().localPosition(); }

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

TEST_F(LiveNumbersTest, ReadoutShowsTheHandUnderTheMouseInItsDock) {
  StartApp();
  EXPECT_FALSE(ReadoutShown());
  const engine::Vec3 dock = ReadoutCorner();
  Press(TitlePaths::PercentTarget("Call", "25"));
  Press("Table/Parent/AKo/ClickTarget");  // Raise 0.75, Call 0.25 on every combo

  Pointer(engine::PointerEvent::Move, CellTarget("AKo"));
  ASSERT_TRUE(ReadoutShown());
  EXPECT_EQ(Readout("Hand"), "AKo");
  EXPECT_EQ(Readout("Note"), "");
  EXPECT_EQ(Readout("Totals/Raise"), "Raise 9");
  EXPECT_EQ(Readout("Totals/Call"), "Call 3");
  EXPECT_EQ(Readout("Totals/Fold"), "Fold 0");
  EXPECT_EQ(Readout("Mixes/0"), "12\u00d7 R 75 · C 25 · F 0");
  EXPECT_FALSE(ActiveSelf(Editor(), "Readout/Mixes/1")) << "one mix takes one line";

  Pointer(engine::PointerEvent::Move, CellTarget("22"));
  EXPECT_EQ(Readout("Hand"), "22");
  EXPECT_EQ(Readout("Mixes/0"), "6\u00d7 R 0 · C 0 · F 100");
  // The readout stays in its dock wherever the hand is.
  EXPECT_EQ(ReadoutCorner().x, dock.x);
  EXPECT_EQ(ReadoutCorner().y, dock.y);

  // Leaving the chart takes the readout away.
  Pointer(engine::PointerEvent::Move, Editor()->Find(TitlePaths::kUndoTarget));
  EXPECT_FALSE(ReadoutShown());
}

// The readout covers nothing, so it follows a stroke: it shows the hand under the pointer with
// the stroke's paint, and the hand the stroke ended on once the button comes up.
TEST_F(LiveNumbersTest, TheReadoutFollowsAStroke) {
  StartApp();
  Pointer(engine::PointerEvent::Move, CellTarget("AA"));
  ASSERT_TRUE(ReadoutShown()) << "hovering";
  Pointer(engine::PointerEvent::Down, CellTarget("AA"));
  Frames(1);
  EXPECT_TRUE(ReadoutShown()) << "pressed";
  EXPECT_EQ(Readout("Hand"), "AA");
  // The editor's three-frame high-speed lock: let those pass before the stroke goes on.
  Frames(3);
  for (const char* hand : {"KK", "QQ", "33", "22"}) {
    Pointer(engine::PointerEvent::Move, CellTarget(hand));
    Frames(1);
    EXPECT_TRUE(ReadoutShown()) << "dragged onto " << hand;
    EXPECT_EQ(Readout("Hand"), hand);
  }
  Pointer(engine::PointerEvent::Up, CellTarget("22"));
  ASSERT_TRUE(ReadoutShown()) << "released";
  EXPECT_EQ(Readout("Hand"), "22");
  EXPECT_EQ(Readout("Totals/Raise"), "Raise 6") << "the readout shows the stroke's paint";
}

// Whatever the screen's size and wherever the pointer is, no part of the readout's box overlaps
// a cell's box: every corner of the chart is tried at a 16:9 desktop size, a small 16:9 one and
// a 4:3 one, where the layout shrinks.
TEST_F(LiveNumbersTest, NoReadoutBoxOverlapsACellAtAnySize) {
  StartApp();
  struct Box {
    float left, right, bottom, top;
  };
  // A rectangle made from the 100-unit white square, in world units.
  const auto boxOf = [](const engine::Node& node) {
    const engine::Vec3 at = node.transform().position();
    const engine::Vec3 scale = node.transform().lossyScale();
    const float halfWidth = 50 * std::abs(scale.x), halfHeight = 50 * std::abs(scale.y);
    return Box{at.x - halfWidth, at.x + halfWidth, at.y - halfHeight, at.y + halfHeight};
  };
  const struct { int width, height; } sizes[] = {{1280, 720}, {800, 450}, {800, 600}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    engine::Device::SetScreenSize(size.width, size.height);
    engine::Camera::SetScreenSize(size.width, size.height);
    Frames(2);
    for (const char* hand : {"AA", "A2s", "A2o", "22", "T9s"}) {
      Pointer(engine::PointerEvent::Move, CellTarget(hand));
      Frames(1);
      ASSERT_TRUE(ReadoutShown()) << hand;
      const Box readout =
          boxOf(*Editor()->Find(std::string(TitlePaths::kReadout) + "/" + TitlePaths::kReadoutBack));
      int cells = 0;
      const engine::Node* parent = Editor()->Find("Table/Parent");
      for (size_t k = 0; k < parent->childCount(); ++k) {
        const engine::Node* cell = parent->child(k);
        const engine::Node* back = cell->Find("Back");
        if (!back || !cell->activeSelf()) continue;
        ++cells;
        const Box box = boxOf(*back);
        const bool apart = readout.right <= box.left || box.right <= readout.left ||
                           readout.top <= box.bottom || box.top <= readout.bottom;
        EXPECT_TRUE(apart) << "the readout, shown for " << hand << ", covers " << cell->name();
      }
      EXPECT_EQ(cells, 169);
    }
  }
}

TEST_F(LiveNumbersTest, OnATouchScreenTheCellLastPressedStaysOnTheReadout) {
  StartApp();
  Pointer(engine::PointerEvent::Down, CellTarget("T9s"), 1);
  Pointer(engine::PointerEvent::Up, CellTarget("T9s"), 1);
  Frames(3);
  ASSERT_TRUE(ReadoutShown()) << "the finger lifted";
  EXPECT_EQ(Readout("Hand"), "T9s");
  EXPECT_EQ(Readout("Mixes/0"), "4\u00d7 R 100 · C 0 · F 0");
  // Another finger elsewhere on the chart takes it on.
  Pointer(engine::PointerEvent::Down, CellTarget("K3o"), 2);
  Pointer(engine::PointerEvent::Up, CellTarget("K3o"), 2);
  Frames(3);
  EXPECT_EQ(Readout("Hand"), "K3o");
  Pointer(engine::PointerEvent::Down, CellTarget("T9s"), 1);
  Pointer(engine::PointerEvent::Up, CellTarget("T9s"), 1);
  Frames(3);

  // Marked out of range, the hand says so and keeps its mixes.
  Press(TitlePaths::kOutOfRangeTarget);
  Pointer(engine::PointerEvent::Down, CellTarget("T9s"), 1);
  Pointer(engine::PointerEvent::Up, CellTarget("T9s"), 1);
  EXPECT_EQ(Readout("Note"), "Out of range");
  EXPECT_EQ(Readout("Totals/Raise"), "Raise 4");
  // Undo brings it back in range, and the readout follows.
  Press(TitlePaths::kUndoTarget);
  EXPECT_EQ(Readout("Note"), "");
}

// A map's key shares the readout's strip: while one is on, the readout keeps its name at the
// left end and puts its totals and mixes in two lines at the right end, without its back, and
// it goes back to its row when the map is turned off, also while it stays on the same hand.
TEST_F(LiveNumbersTest, BesideAMapKeyTheReadoutMakesRoomForIt) {
  StartApp();
  const auto backShown = [this] {
    return ActiveSelf(Editor(), std::string(TitlePaths::kReadout) + "/" + TitlePaths::kReadoutBack);
  };
  Pointer(engine::PointerEvent::Down, CellTarget("K3o"), 1);
  Pointer(engine::PointerEvent::Up, CellTarget("K3o"), 1);
  Frames(3);
  ASSERT_TRUE(ReadoutShown());
  EXPECT_TRUE(backShown());
  Press("Mistakes/ClickTarget");
  Frames(1);
  ASSERT_TRUE(ActiveSelf(Editor(), "MistakeLegend"));
  ASSERT_TRUE(ReadoutShown());
  EXPECT_EQ(Readout("Hand"), "K3o");
  EXPECT_FALSE(backShown());
  EXPECT_FALSE(ActiveSelf(Editor(), "Readout/Totals"));
  EXPECT_EQ(Readout("Mixes/0"), "Raise 12 \u00b7 Call 0 \u00b7 Fold 0");
  EXPECT_EQ(Readout("Mixes/1"), "12\u00d7 R 100 · C 0 · F 0");
  Press("Mistakes/ClickTarget");
  Frames(1);
  EXPECT_TRUE(backShown());
  EXPECT_TRUE(ActiveSelf(Editor(), "Readout/Totals"));
  EXPECT_EQ(Readout("Mixes/0"), "12\u00d7 R 100 · C 0 · F 0");
}

// The combos' mixes folded into the readout's lines: a mix most combos share is counted, one
// held by a few names them, and what does not fit on the first line goes on the second.
TEST(HandReadoutMixes, FoldIntoAtMostTwoLines) {
  using Combos = std::vector<std::pair<std::string, std::string>>;
  const std::string even = "R 50 · C 25 · F 25", raise = "R 100 · C 0 · F 0", fold = "R 0 · C 0 · F 100";
  const struct {
    const char* what;
    Combos combos;
    std::vector<std::string> lines;
  } cases[] = {
      {"one mix", {{"AsAh", even}, {"AsAd", even}}, {"2\u00d7 " + even}},
      {"a few apart",
       {{"AsKs", raise}, {"AhKh", fold}, {"AdKd", fold}, {"AcKc", fold}},
       {"AsKs  " + raise + "; 3\u00d7 " + fold}},
      {"too many for one line",
       {{"Ks9s", raise}, {"Kh9h", even}, {"Kd9d", fold}, {"Kc9c", "R 33.3 · C 33.3 · F 33.4"}},
       {"Ks9s  " + raise + "; Kh9h  " + even, "Kd9d  " + fold + "; Kc9c  R 33.3 · C 33.3 · F 33.4"}},
      {"no combos", {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(HandReadout::FoldMixes(c.combos), c.lines) << c.what;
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
