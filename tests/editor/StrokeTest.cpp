#include <algorithm>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "range/HandChart.h"
#include "range/RangeJson.h"

namespace {

// Strokes driven through queued pointer events, the event system and the click guards.
class StrokeTest : public EditorFixture {
 public:
  StrokeTest() {
    UsePointer();
    OpenScreen();
    // The cells' pointer components wait 0.01 s after they became active.
    Frame(2);
    commitsAtStart = store->commitCount();
  }

  static ActionMix CellMix(float raise, float call, float fold) {
    ActionMix mix;
    mix.Set("Fold", fold);
    mix.Set("Call", call);
    mix.Set("Raise", raise);
    return mix;
  }
  static void OnlySuits(std::initializer_list<const char*> on) {
    for (std::string_view suit : HandChart::kSuitLetters) TouchController::targetSuit().Set(suit, false);
    for (const char* suit : on) TouchController::targetSuit().Set(suit, true);
  }
  int Saves() const { return store->commitCount() - commitsAtStart; }
  int HighSpeedDrops() const {
    return static_cast<int>(std::count(warnings.begin(), warnings.end(), "高速タップ防止"));
  }

  int commitsAtStart = 0;
};

TEST_F(StrokeTest, DragPaintsEveryCellItEntersAndSavesOnceAtTheEnd) {
  TouchController::SetParameter("Call", 0.5f);  // Raise 0.5, Call 0.5, Fold 0
  const size_t history = Layout_Title::paramHistory().size();
  Send(engine::PointerEvent::Down, "AA");
  // A fast swipe delivers several moves in one frame; each cell crossed is entered.
  Send(engine::PointerEvent::Move, "AKs");
  Send(engine::PointerEvent::Move, "AQs");
  Send(engine::PointerEvent::Move, "KQs");
  Frame();
  EXPECT_TRUE(TouchController::isSwiping());
  EXPECT_EQ(Saves(), 0);
  // Lifted away from where it started: the release goes to the pressed cell.
  Send(engine::PointerEvent::Up, "KQs");
  Frame();
  EXPECT_FALSE(TouchController::isSwiping());
  EXPECT_EQ(Saves(), 1);
  EXPECT_EQ(Layout_Title::paramHistory().size(), history + 1);

  for (const char* hand : {"AA", "AKs", "AQs", "KQs"}) {
    SCOPED_TRACE(hand);
    for (const auto& [combo, mix] : Cell(hand).parameter) EXPECT_EQ(mix, CellMix(0.5f, 0.5f, 0));
  }
  EXPECT_EQ(Cell("KK").parameter, HandChart::FreshRange().Find("KK")[0]);
  EXPECT_EQ(StoredRange(1), RangeJson::WriteRange(Layout_Title::CopyRange()));
}

TEST_F(StrokeTest, HoverWithoutPressPaintsNothing) {
  const RangeParams before = Layout_Title::CopyRange();
  for (const char* hand : {"AA", "AKs", "KK", "QQ"}) {
    Send(engine::PointerEvent::Move, hand);
    Frame();
  }
  EXPECT_TRUE(Layout_Title::CopyRange() == before);
  EXPECT_EQ(Saves(), 0);
}

// Mend: the mouse hovers along a row to where it presses and strokes back at once; the hover's
// enters arm no lock, so the stroke paints every cell it crosses, within the same frame or the
// next.
TEST_F(StrokeTest, StrokeBackOverJustHoveredCellsPaintsThemAll) {
  TouchController::SetParameter("Call", 1);
  for (int framesBetween : {0, 1, 2}) {
    SCOPED_TRACE(framesBetween);
    const std::vector<std::string> row =
        framesBetween == 1   ? std::vector<std::string>{"KK", "KQs", "KJs", "KTs"}
        : framesBetween == 2 ? std::vector<std::string>{"QQ", "QJs", "QTs", "Q9s"}
                             : std::vector<std::string>{"AA", "AKs", "AQs", "AJs"};
    for (const auto& hand : row) Send(engine::PointerEvent::Move, hand);
    if (framesBetween > 0) Frame(framesBetween);
    Send(engine::PointerEvent::Down, row.back());
    for (auto it = row.rbegin() + 1; it != row.rend(); ++it) Send(engine::PointerEvent::Move, *it);
    Send(engine::PointerEvent::Up, row.front());
    Frame(5);
    for (const auto& hand : row) {
      SCOPED_TRACE(hand);
      for (const auto& [combo, mix] : Cell(hand).parameter) EXPECT_EQ(mix, CellMix(0, 1, 0));
    }
  }
  EXPECT_EQ(HighSpeedDrops(), 0);
}

TEST_F(StrokeTest, NoSuitSelectedStillClearsMarksAndSaves) {
  TouchController::isSelectedOutOfRange() = true;
  Drag({"AA", "AKs"});
  ASSERT_TRUE(Cell("AA").isOutOfRange);
  TouchController::isSelectedOutOfRange() = false;
  TouchController::SetParameter("Call", 1);
  OnlySuits({});
  const RangeParams mixes = Layout_Title::CopyRange();
  Drag({"AA", "AKs"});
  EXPECT_TRUE(Layout_Title::CopyRange() == mixes);
  EXPECT_FALSE(Cell("AA").isOutOfRange);
  EXPECT_FALSE(Cell("AKs").isOutOfRange);
  EXPECT_TRUE(Cell("AKs").node().Find("Combo")->activeSelf());
  EXPECT_EQ(Saves(), 2);
  EXPECT_EQ(StoredFlags(1), RangeJson::WriteOutOfRange(HandChart::FreshOutOfRange()));
}

TEST_F(StrokeTest, OutOfRangeStrokeKeepsMixesAndALaterStrokeRepaintsBySuit) {
  Drag({"QQ"});  // Raise 1 on every combo
  TouchController::isSelectedOutOfRange() = true;
  OnlySuits({});  // plays no part in marking
  Drag({"QQ", "QJs"});
  EXPECT_TRUE(Cell("QQ").isOutOfRange);
  EXPECT_FALSE(Cell("QQ").node().Find("Combo")->activeSelf());
  EXPECT_FALSE(Cell("QJs").node().Find("Combo")->activeSelf());
  for (const auto& [combo, mix] : Cell("QQ").parameter) EXPECT_EQ(mix, CellMix(1, 0, 0));
  for (const auto& [combo, mix] : Cell("QJs").parameter) EXPECT_EQ(mix, HandChart::FreshMix());

  TouchController::isSelectedOutOfRange() = false;
  TouchController::SetParameter("Call", 1);
  OnlySuits({"h"});
  Drag({"QQ"});
  EXPECT_FALSE(Cell("QQ").isOutOfRange);
  EXPECT_TRUE(Cell("QQ").node().Find("Combo")->activeSelf());
  for (const auto& [combo, mix] : Cell("QQ").parameter) {
    SCOPED_TRACE(combo);
    const bool holdsHeart = combo == 0 || combo == 2 || combo == 4;
    EXPECT_EQ(mix, holdsHeart ? CellMix(0, 1, 0) : CellMix(1, 0, 0));
    const engine::Node* strip = Cell("QQ").comboList.Find(combo)->get();
    EXPECT_EQ(strip->Find("Raise")->transform().localScale().y, holdsHeart ? 0.0f : 1.0f);
    EXPECT_EQ(strip->Find("Call")->transform().localScale().y, 1.0f);
  }
  EXPECT_EQ(Saves(), 3);
}

// Mend: press, release, press, release on one cell within a few frames. The second release
// falls inside the first release's high-speed lock and reaches no handler; the lift still ends
// the stroke, saves it once, and a pointer hovering afterwards paints nothing.
TEST_F(StrokeTest, LiftEndsTheStrokeEvenWhenTheGuardsDropTheRelease) {
  TouchController::SetParameter("Call", 1);
  Send(engine::PointerEvent::Down, "TT");
  Frame(3);
  Send(engine::PointerEvent::Up, "TT");
  Frame();
  EXPECT_EQ(Saves(), 1);
  Send(engine::PointerEvent::Down, "TT");
  Frame();
  ASSERT_TRUE(TouchController::isSwiping());
  EXPECT_EQ(HighSpeedDrops(), 0);
  Send(engine::PointerEvent::Up, "TT");
  Frame();
  ASSERT_EQ(HighSpeedDrops(), 1) << "the second release should have been dropped by the guard";
  EXPECT_FALSE(TouchController::isSwiping());
  EXPECT_EQ(Saves(), 2);
  EXPECT_EQ(Layout_Title::paramHistory().size(), 3u);

  const RangeParams before = Layout_Title::CopyRange();
  for (const char* hand : {"T9s", "T8s", "99", "JJ"}) {
    Send(engine::PointerEvent::Move, hand);
    Frame();
  }
  EXPECT_TRUE(Layout_Title::CopyRange() == before);
  EXPECT_EQ(Saves(), 2);
  EXPECT_EQ(StoredRange(1), RangeJson::WriteRange(before));

  // The next stroke works as usual.
  Frame(4);
  Drag({"99", "88"});
  EXPECT_EQ(*Cell("88").parameter.Find(0), CellMix(0, 1, 0));
  EXPECT_EQ(Saves(), 3);
}

}  // namespace
