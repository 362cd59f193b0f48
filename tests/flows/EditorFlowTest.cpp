// The editor driven through the real app: a script of taps and drags, then the store it left.
#include <string>
#include <vector>

#include "tests/flows/FlowFixture.h"

namespace {

class EditorFlowTest : public FlowFixture {};

TEST_F(EditorFlowTest, FirstStartSavesSlotOneAndTheLanguageOfTheDevice) {
  struct Case {
    const char* lang;
    const char* stored;
  };
  for (const Case& c :
       {Case{"ja_JP.UTF-8", "Japanese"}, Case{"en_US.UTF-8", "English"}, Case{"C", "English"}}) {
    SCOPED_TRACE(c.lang);
    std::filesystem::remove_all(dataDir);
    Run({kOpen, "quit"}, {.lang = c.lang});
    EXPECT_EQ(Stored("LocalizeSetting"), c.stored);
    const RangeParams range = Range(1);
    EXPECT_EQ(range.size(), 169u);
    for (const auto& [hand, combos] : range) EXPECT_TRUE(HandIs(range, hand, 0, 0, 1)) << hand;
    EXPECT_EQ(Stored("RangeData_2"), "") << "other slots are saved when first shown";
  }
  // A stored language wins over the device's on the next start.
  Run({kOpen, "quit"}, {.lang = "ja_JP.UTF-8"});
  EXPECT_EQ(Stored("LocalizeSetting"), "English");
}

TEST_F(EditorFlowTest, AStrokePaintsOnlyTheCombosOfTheSelectedSuits) {
  // The pointer's way from the Call button up to AA passes over KK and AKo, and a cell's enter
  // guard holds for three frames after that: the pointer rests on AA before the stroke, as a
  // hand would.
  Run({kOpen, "tap Suit/s/ClickTarget", "tap Suit/h/ClickTarget", "tap Call/50/ClickTarget",
       "move " + Cell("AA"), "wait 3",
       "drag " + Cell("AA") + " " + Cell("AKs") + " " + Cell("AKo") + " " + Cell("KK"), "wait 2", "quit"});
  const RangeParams range = Range(1);
  for (const char* hand : {"AA", "AKs", "AKo", "KK"}) {
    SCOPED_TRACE(hand);
    const std::string type(HandChart::HandType(hand));
    for (int combo = 0; combo < HandChart::ComboCount(type); ++combo) {
      const std::string suits(HandChart::ComboSuits(type, combo));
      const bool painted = suits.find_first_of("dc") != std::string::npos;
      EXPECT_EQ(Value(range, hand, combo, "Raise"), painted ? 0.5f : 0.0f)
          << "combo " << combo << " " << suits;
      EXPECT_EQ(Value(range, hand, combo, "Call"), painted ? 0.5f : 0.0f) << "combo " << combo;
      EXPECT_EQ(Value(range, hand, combo, "Fold"), painted ? 0.0f : 1.0f) << "combo " << combo;
    }
  }
  EXPECT_TRUE(HandIs(range, "QQ", 0, 0, 1)) << "a hand the stroke did not pass";
}

TEST_F(EditorFlowTest, OutOfRangeModeMarksHandsAndAPercentageButtonLeavesIt) {
  Run({kOpen, "drag " + Cell("AA") + " " + Cell("KK"), "tap OutOfRange/Button/ClickTarget",
       "drag " + Cell("AA") + " " + Cell("72o") + " " + Cell("62o"), "wait 2", "quit"});
  RangeParams range = Range(1);
  OutOfRangeMap flags = Flags(1);
  EXPECT_TRUE(*flags.Find("AA"));
  EXPECT_TRUE(*flags.Find("72o"));
  EXPECT_TRUE(*flags.Find("62o"));
  // KK lies on the second drag's way from AA down to 72o; QQ lies on neither drag's path.
  EXPECT_TRUE(*flags.Find("KK"));
  EXPECT_FALSE(*flags.Find("QQ"));
  EXPECT_TRUE(HandIs(range, "AA", 1, 0, 0)) << "marking keeps the mix";

  // A percentage button ends the mode: the next stroke paints and brings AA back in range.
  Run({kOpen, "tap OutOfRange/Button/ClickTarget", "tap Fold/100/ClickTarget", "tap " + Cell("AA"), "wait 2",
       "quit"});
  range = Range(1);
  flags = Flags(1);
  EXPECT_FALSE(*flags.Find("AA"));
  EXPECT_TRUE(*flags.Find("72o"));
  EXPECT_TRUE(HandIs(range, "AA", 0, 0, 1));
}

TEST_F(EditorFlowTest, UndoRestoresTheStrokeBeforeAndResetFoldsEverything) {
  Run({kOpen, "drag " + Cell("AA") + " " + Cell("KK"), "tap Call/100/ClickTarget", "tap " + Cell("KK"),
       "tap UI/Undo/ClickTarget", "wait 2", "quit"});
  RangeParams range = Range(1);
  EXPECT_TRUE(HandIs(range, "AA", 1, 0, 0));
  EXPECT_TRUE(HandIs(range, "KK", 1, 0, 0)) << "the undo took back only the second stroke";

  Run({kOpen, "tap Reset/ClickTarget", "wait 2", "quit"});
  range = Range(1);
  for (const auto& [hand, combos] : range) EXPECT_TRUE(HandIs(range, hand, 0, 0, 1)) << hand;

  // The history is memory only: a new run starts with none, so Undo changes nothing.
  Run({kOpen, "tap UI/Undo/ClickTarget", "wait 2", "quit"});
  EXPECT_TRUE(HandIs(Range(1), "AA", 0, 0, 1));
}

TEST_F(EditorFlowTest, TabsSwitchSlotsAndAnEmptySlotStartsAsAResetThatCanBeUndone) {
  Run({kOpen, "tap " + Cell("AA"), "tap Tab/2/ClickTarget", "wait 2", "quit"});
  EXPECT_TRUE(HandIs(Range(1), "AA", 1, 0, 0));
  EXPECT_TRUE(HandIs(Range(2), "AA", 0, 0, 1)) << "the empty slot is saved reset";

  // Slot 2 again in a new run: one undo there brings back what the cells showed before the
  // reset, slot 1's range, and saves it under slot 2.
  Run({kOpen, "tap " + Cell("KK"), "tap Tab/3/ClickTarget", "tap UI/Undo/ClickTarget",
       "tap Tab/1/ClickTarget", "wait 2", "quit"});
  EXPECT_TRUE(HandIs(Range(3), "KK", 1, 0, 0));
  EXPECT_TRUE(HandIs(Range(3), "AA", 1, 0, 0));
  EXPECT_TRUE(HandIs(Range(1), "KK", 1, 0, 0));
  EXPECT_TRUE(HandIs(Range(2), "KK", 0, 0, 1)) << "slot 2 untouched";
}

}  // namespace
