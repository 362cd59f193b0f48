// The boxes a hand moves through, the record's stored text, and a damaged one in the store.
#include <gtest/gtest.h>

#include "drill/DrillDeck.h"
#include "drill/DrillRecord.h"
#include "drill/DrillStore.h"
#include "tests/support/EngineFixture.h"

namespace {

// Each answer first moves the clock on by one, then sets the box and the due time from it. The
// intervals for boxes 1 to 5 are 1, 3, 8, 20 and 50: the third right answer comes at clock 3,
// enters box 4 and is due at 23. The steps build on each other, so their order matters.
TEST(DrillRecordTest, RightAnswersMoveAHandUpAndAWrongOneBackToTheFirstBox) {
  DrillRecord record;
  const int32_t hand = DrillDeck::HandIndex("AKs");
  const struct {
    bool right;
    int32_t box;
    int64_t due;  // clock + the new box's interval
  } steps[] = {{true, 2, 1 + 3},  {true, 3, 2 + 8},  {true, 4, 3 + 20}, {true, 5, 4 + 50},
               {true, 5, 5 + 50}, {false, 1, 6 + 1}, {true, 2, 7 + 3}};
  for (const auto& step : steps) {
    record.Answer(hand, step.right);
    EXPECT_EQ(record.hands[hand].box, step.box) << "at clock " << record.clock;
    EXPECT_EQ(record.hands[hand].due, step.due) << "at clock " << record.clock;
  }
  EXPECT_EQ(record.clock, 7);
  EXPECT_EQ(record.hands[hand].right, 6);
  EXPECT_EQ(record.hands[hand].wrong, 1);
  EXPECT_DOUBLE_EQ(*record.WrongShare(hand), 1.0 / 7.0);
  // A hand never answered has no share at all, which keeps it apart from one always answered
  // right, whose share is 0.
  EXPECT_FALSE(record.WrongShare(DrillDeck::HandIndex("AA")));
}

TEST(DrillRecordTest, TheTextReadsBackToTheSameRecordAndADamagedOneDoesNotRead) {
  DrillRecord record;
  record.Answer(DrillDeck::HandIndex("AA"), true);
  record.Answer(DrillDeck::HandIndex("72o"), false);
  // Sixteen different digits with the top bit set: a fingerprint written as signed, cut short or
  // with its digits swapped would not match.
  record.hands[DrillDeck::HandIndex("AA")].mix = 0xfedcba9876543210ull;
  // Being present is enough for a hand to be written, even with no answers and a due time of 0.
  record.hands[DrillDeck::HandIndex("22")].present = true;
  // A line holds the hand, box, right, wrong, due and mix. AA was answered at clock 1, so it is in
  // box 2 and due at 1 + 3 = 4; 72o was wrong at clock 2, so it is due at 2 + 1 = 3.
  const std::string text = record.Write();
  EXPECT_EQ(text,
            "RangeBrushDrill 1\nclock 2\nAA 2 1 0 4 fedcba9876543210\n72o 1 0 1 3 0000000000000000\n"
            "22 1 0 0 0 0000000000000000\n");
  const std::optional<DrillRecord> back = DrillRecord::Parse(text);
  ASSERT_TRUE(back);
  // Comparing the text written again covers every stored field at once.
  EXPECT_EQ(back->Write(), text);

  // Parse takes a text whole or not at all. Most entries break a single rule, so a failure points
  // to the check that is gone. A missing last newline counts as damage because "clock 3" could be
  // the start of a longer number.
  const char* damaged[] = {
      "",
      "RangeBrushDrill 2\nclock 0\n",
      "RangeBrushDrill 1\nclock -1\n",
      "RangeBrushDrill 1\nclock 3",                                 // cut off mid-line
      "RangeBrushDrill 1\nclock 3\nAA 6 0 0 0 0000000000000000\n",  // no sixth box
      "RangeBrushDrill 1\nclock 3\nAA 0 0 0 0 0000000000000000\n",
      "RangeBrushDrill 1\nclock 3\nAA 1 -2 0 0 0000000000000000\n",
      "RangeBrushDrill 1\nclock 3\nAX 1 0 0 0 0000000000000000\n",  // not a hand
      "RangeBrushDrill 1\nclock 3\nAA 1 0 0 0 00000000000000\n",    // short fingerprint
      "RangeBrushDrill 1\nclock 3\nAA 1 0 0 0 000000000000000g\n",
      "RangeBrushDrill 1\nclock 3\nAA 1 0 0 0\n",
      "RangeBrushDrill 1\nclock 3\nAA 1 0 0 0 0000000000000000\nAA 1 0 0 0 0000000000000000\n",
      "RangeBrushDrill 1\nclock 3\nAA  1 0 0 0 0000000000000000\n",
  };
  for (const char* text : damaged) EXPECT_FALSE(DrillRecord::Parse(text)) << text;
}

// Adds nothing to the fixture, which supplies the store and the collected warnings; it gives these
// tests a suite name of their own.
class DrillStoreTest : public testsupport::EngineFixture {};

TEST_F(DrillStoreTest, ADamagedRecordIsKeptAsABackupAndStartsAfresh) {
  DrillRecord record;
  record.Answer(DrillDeck::HandIndex("AA"), true);
  ASSERT_TRUE(DrillStore::Save(*store, 2, record));
  EXPECT_EQ(DrillStore::Load(*store, 2).record.Write(), record.Write());
  EXPECT_FALSE(DrillStore::Load(*store, 2).damaged);

  // Two damaged texts in a row: each is kept under its own backup key, none overwritten.
  for (int n = 1; n <= 2; ++n) {
    // The clock differs in each text, so a backup holding the wrong one would show. The first two
    // lines are valid, and the clock of 0 after loading proves that nothing is salvaged from a
    // damaged text.
    const std::string text = "RangeBrushDrill 1\nclock " + std::to_string(n) + "\nAA broken\n";
    ASSERT_TRUE(store->SetString("DrillData_2", text));
    const DrillStore::Loaded loaded = DrillStore::Load(*store, 2);
    EXPECT_TRUE(loaded.damaged);
    EXPECT_EQ(loaded.record.clock, 0);
    const std::string backup = "Backup.DrillData_2." + std::to_string(n);
    EXPECT_EQ(loaded.backupKey, backup);
    EXPECT_EQ(store->GetString(backup), text);
    // Exactly one warning for each damaged load, and none from the good loads above.
    ASSERT_EQ(warnings.size(), static_cast<size_t>(n));
    EXPECT_EQ(
        warnings.back(),
        "drill: the record of slot 2 could not be read and starts afresh; its text was kept under " + backup);
  }
  // The slots' own keys are never touched.
  EXPECT_FALSE(store->HasKey("RangeData_2"));
  EXPECT_FALSE(store->HasKey("RangeOutOfRangeData_2"));
}

TEST_F(DrillStoreTest, TheSettingsAreKeptAndAStrangeValueMeansTheDefault) {
  EXPECT_EQ(DrillStore::GetAnswerMode(*store), DrillStore::AnswerMode::Number);
  EXPECT_EQ(DrillStore::GetNextDelay(*store), 0);
  ASSERT_TRUE(DrillStore::SetAnswerMode(*store, DrillStore::AnswerMode::Frequency));
  ASSERT_TRUE(DrillStore::SetNextDelay(*store, 2));
  EXPECT_EQ(DrillStore::GetAnswerMode(*store), DrillStore::AnswerMode::Frequency);
  EXPECT_EQ(DrillStore::GetNextDelay(*store), 2);
  // Written straight to the key, past SetNextDelay. The strange value gives the default 0; it is
  // neither clamped to the largest delay nor replaced by the 2 set before.
  ASSERT_TRUE(store->SetInt("DrillNextDelay", 99));
  EXPECT_EQ(DrillStore::GetNextDelay(*store), 0);
}

}  // namespace
