// The built app's `range` command next to the app itself: an imported slot is what the editor
// stores for the same mixes, and `range render` draws the editor as the app does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "range/UserData.h"
#include "tests/flows/FlowFixture.h"

namespace {

class RangeCommandFlowTest : public FlowFixture {
 protected:
  Result Range(std::vector<std::string> args) {
    // The test's own view of the store would hold the folder as a running app does.
    CloseStore();
    args.insert(args.begin(), {std::getenv("RB_APP"), "range"});
    args.insert(args.end(), {"--data-dir", dataDir});
    Result result;
    result.code = testsupport::Process::Run(args, &result.out, &result.err);
    return result;
  }
  std::vector<std::string> Slot(int slot) {
    return {Stored(UserData::RangeKey(slot)), Stored(UserData::OutOfRangeKey(slot))};
  }
};

// The editor's own save of a slot loaded from an import: tapping AA with the tool's starting mix
// (Raise 100 %, every suit) paints AA and saves the slot. The stored texts must be exactly those
// of importing the same mixes with AA raised, so import writes the editor's shape: every hand in
// chart order, every combo, each mix keyed Fold, Call, Raise, the marks of every hand.
TEST_F(RangeCommandFlowTest, TheEditorStoresAnImportedSlotAsItIs) {
  const std::string rest = "KK:0.5,AKs,AQo:0.25,AsQs:0.3,T9s-65s:0.1,22";
  const std::string call = "QQ,JJ:0.5,AhQh:0.7,KK:0.25";
  const Result expected =
      Range({"import", "--slot", "3", "--raise", "AA," + rest, "--call", call, "--out-of-range", "72o,32o"});
  ASSERT_EQ(expected.code, 0) << expected.err;
  const std::vector<std::string> wanted = Slot(3);

  const Result imported = Range(
      {"--out-of-range", "72o,32o", "--slot", "3", "import", "--call", call, "--raise", "AA:0.5," + rest});
  ASSERT_EQ(imported.code, 0) << imported.err;
  ASSERT_NE(Slot(3), wanted);

  Run({"wait 40", "tap Tab/3/ClickTarget", "wait 2", "tap Table/Parent/AA/ClickTarget", "wait 2", "quit"});
  EXPECT_EQ(Slot(3), wanted);
}

TEST_F(RangeCommandFlowTest, RenderDrawsTheEditorWithTheSlotAndChangesNothing) {
  ASSERT_EQ(Range({"import", "--slot", "2", "--raise", "22+,A2s+", "--call", "KTo+"}).code, 0);
  const std::vector<std::string> before = Slot(2);
  const std::string painted = ScreenPath("range-render-slot2.png");
  const std::string fresh = ScreenPath("range-render-slot1.png");
  const Result first = Range({"render", "--slot", "2", painted, "--size", "960x720"});
  ASSERT_EQ(first.code, 0) << first.err;
  ASSERT_EQ(Range({"render", fresh, "--size", "960x720", "--slot", "1"}).code, 0);
  const auto picture = Look(painted);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 960);
  EXPECT_EQ(picture->height, 720);
  EXPECT_GT(picture->colours, 500u);
  // Raise and Call bars replace the grey of a folding chart.
  EXPECT_NE(picture->meanLuma, Look(fresh)->meanLuma);
  EXPECT_EQ(Slot(2), before);
  EXPECT_EQ(Stored(UserData::RangeKey(1)), "");

  const Result unwritable = Range({"render", "--slot", "2", "/nonexistent-folder/chart.png"});
  EXPECT_EQ(unwritable.code, 1);
  EXPECT_NE(unwritable.err.find("cannot draw the chart into /nonexistent-folder/chart.png"),
            std::string::npos);
}

// The README's copy of a slot through a pipe: the export lets go of the folder before the import,
// which reads all of its input first, opens it.
TEST_F(RangeCommandFlowTest, ASlotCopiesThroughAPipe) {
  ASSERT_EQ(Range({"import", "--slot", "1", "--raise", "QQ+,AKs:0.5", "--call", "JJ-99,AsKs:0.5"}).code, 0);
  const std::string app = std::getenv("RB_APP");
  for (int round = 0; round < 5; ++round) {
    CloseStore();
    Result piped;
    piped.code = testsupport::Process::Run({"/bin/sh", "-c",
                                            app + " range export --slot 1 --data-dir " + dataDir + " | " +
                                                app + " range import --slot 2 - --data-dir " + dataDir},
                                           &piped.out, &piped.err);
    ASSERT_EQ(piped.code, 0) << piped.err;
    EXPECT_EQ(Stored(UserData::RangeKey(2)), Stored(UserData::RangeKey(1)));
  }
}

TEST_F(RangeCommandFlowTest, TheAppsHelpNamesTheRangeCommand) {
  Result help;
  help.code = testsupport::Process::Run({std::getenv("RB_APP"), "--help"}, &help.out, &help.err);
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("rangebrush range export|import|stats|render"), std::string::npos);
  const Result rangeHelp = Range({"--help"});
  EXPECT_EQ(rangeHelp.code, 0);
  EXPECT_NE(rangeHelp.out.find("3 the data folder is in use by a running Range Brush"), std::string::npos);
}

}  // namespace
