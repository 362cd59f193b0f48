// `rangebrush range ...` run in this process on a temporary data folder: what each subcommand
// prints and stores, its exit codes, and that an error or a busy folder leaves the store as it
// was.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/RangeCommand.h"
#include "engine/store/desktop/SqliteKeyValueStore.h"
#include "range/HandChart.h"
#include "range/RangeJson.h"
#include "range/RangeText.h"
#include "range/UserData.h"
#include "tests/support/TempDir.h"

namespace {

// Calls RangeCommand::Run directly, with string streams in place of the standard ones. Each test
// has its own temporary folder: "data" is the one named by --data-dir, "default" the one the
// command is given to fall back on.
class RangeCommandTest : public ::testing::Test {
 protected:
  struct Outcome {
    int code;
    std::string out;
    std::string err;
  };

  // Runs the command with --data-dir added at the end; `input` is its standard input.
  Outcome Range(std::vector<std::string> args, const std::string& input = "") {
    // The list is a copy, so the caller's arguments stay as they were. A case that ends on an
    // option without its value belongs in RangeWithoutDataDir, since here more words would follow
    // that option.
    args.push_back("--data-dir");
    args.push_back(dataDir());
    return RangeWithoutDataDir(args, input);
  }
  Outcome RangeWithoutDataDir(const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = RangeCommand::Run(args, dir_.path().string() + "/default", in, out, err);
    return {code, out.str(), err.str()};
  }

  std::string dataDir() const { return dir_.path().string() + "/data"; }

  // Every entry of the four slots, read through a store that is closed again before the next
  // command opens the folder.
  std::vector<std::string> Stored() {
    // The store must be gone before the next command runs, or that command would find the folder
    // in use; it closes when this function returns.
    auto store = engine::SqliteKeyValueStore::Open(dataDir());
    EXPECT_TRUE(store);
    std::vector<std::string> texts;
    for (int slot = 1; store && slot <= 4; ++slot) {
      // Slot n puts its range at index 2(n - 1) and its out-of-range marks right after: slot 2's
      // marks are [3], slot 3 has [4] and [5], slot 4 has [6] and [7]. An entry never saved reads
      // as an empty text.
      texts.push_back((*store)->GetString(UserData::RangeKey(slot), ""));
      texts.push_back((*store)->GetString(UserData::OutOfRangeKey(slot), ""));
    }
    return texts;
  }
  // Puts a text in the store past the command, so a test can plant one that the command would not
  // write. A failed ASSERT leaves this function, not the test that called it.
  void Store(const std::string& key, const std::string& value) {
    auto store = engine::SqliteKeyValueStore::Open(dataDir());
    ASSERT_TRUE(store);
    ASSERT_TRUE((*store)->SetString(key, value));
  }

  testsupport::TempDir dir_{"rb_range_command_"};
};

// A final line break adds no empty line at the end, so three printed lines give three entries.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(RangeCommandTest, ImportedSlotExportsAndCountsInAnyOptionOrder) {
  // The same import three ways; in the last one options stand before the subcommand itself.
  const std::vector<std::vector<std::string>> orders = {
      {"import", "--slot", "2", "--raise", "AA,KK:0.5,AKs,AQo:0.25", "--call", "QQ,JJ:0.5"},
      {"import", "--call", "QQ,JJ:0.5", "--raise", "AA,KK:0.5,AKs,AQo:0.25", "--slot", "2"},
      {"--raise", "AA,KK:0.5,AKs,AQo:0.25", "--slot", "2", "import", "--call", "QQ,JJ:0.5"},
  };
  for (const auto& order : orders) {
    const Outcome imported = Range(order);
    ASSERT_EQ(imported.code, 0) << imported.err;
    // A pair has 6 combos, a suited hand 4 and an offsuit one 12. Raise is 6 + 0.5 x 6 + 4 + 0.25
    // x 12 = 16, and Call is 6 + 0.5 x 6 = 9.
    EXPECT_EQ(imported.out, "Slot 2: Raise 16 combos, Call 9 combos\n");

    const std::vector<std::string> lines = Lines(Range({"export", "--slot", "2"}).out);
    ASSERT_EQ(lines.size(), 3u);
    // The plain form puts AA and AKs, at full weight, before the hands with a part weight; the
    // compact form below keeps KK:0.5 between them.
    EXPECT_EQ(lines[0], "Raise: AA,AKs,KK:0.5,AQo:0.25");
    EXPECT_EQ(lines[1], "Call: QQ,JJ:0.5");
    EXPECT_EQ(lines[2].substr(0, 15), "Fold: AQs,AJs,A");
  }
  EXPECT_EQ(Range({"export", "--compact", "--action", "raise", "--slot", "2"}).out,
            "AA,KK:0.5,AKs,AQo:0.25\n");
  EXPECT_EQ(Range({"export", "--slot", "2", "--action", "call"}).out, "QQ,JJ:0.5\n");
  // Fold is what Raise and Call leave of each hand: KK and JJ keep 0.5 and AQo 0.75, while AA, AKs
  // and QQ are used up and do not appear.
  EXPECT_EQ(Range({"export", "--slot", "2", "--action", "fold", "--compact"}).out,
            "KK:0.5,JJ:0.5,TT-22,AQs-A2s,K2s+,Q2s+,J2s+,T2s+,92s+,82s+,72s+,62s+,52s+,42s+,32s,AKo,AQo:0.75,"
            "AJo-A2o,K2o+,Q2o+,J2o+,T2o+,92o+,82o+,72o+,62o+,52o+,42o+,32o\n");

  const Outcome stats = Range({"stats", "--slot", "2"});
  EXPECT_EQ(stats.code, 0);
  // The shares are of 1,326 combos: 16 / 1326 is 1.21 %, and Fold has 1326 - 16 - 9 = 1301. The
  // six hands played are AA, KK, AKs, AQo, QQ and JJ; a part weight counts as played.
  EXPECT_EQ(stats.out,
            "Raise: 16 combos, 1.21 %\n"
            "Call: 9 combos, 0.68 %\n"
            "Fold: 1301 combos, 98.11 %\n"
            "Hands played: 6 of 169\n"
            "Hands in range: 169 of 169\n");
}

TEST_F(RangeCommandTest, ExportedLinesImportFromStandardInputToTheSameSlot) {
  // The mix has single combos too: AsQs and AhQh belong to the same hand but have different
  // actions and weights, so the lines cannot carry that hand as one weight.
  ASSERT_EQ(Range({"import", "--slot", "1", "--raise", "QQ+,AKs,AsQs:0.3,T9s-65s:0.75", "--call",
                   "JJ-99,AQo:0.5,AhQh:0.7", "--out-of-range", "72o"})
                .code,
            0);
  // The empty form stands for no extra argument and is left out of the list below; passed on, it
  // would be an argument of its own.
  for (const char* form : {"", "--compact"}) {
    std::vector<std::string> exportArgs = {"export", "--slot", "1"};
    if (*form) exportArgs.push_back(form);
    const std::string lines = Range(exportArgs).out;
    // The marks travel in the lines.
    EXPECT_NE(lines.find("\nOut of range: 72o\n"), std::string::npos) << lines;
    const Outcome imported = Range({"import", "-", "--slot", "4"}, lines);
    ASSERT_EQ(imported.code, 0) << imported.err;
    const std::vector<std::string> texts = Stored();
    // Slot 4 against slot 1, as stored texts: weights such as 0.3 and 0.7 must come back to the
    // same digits, not just close. The second pass overwrites slot 4 and compares again.
    EXPECT_EQ(texts[6], texts[0]) << form;
    EXPECT_EQ(texts[7], texts[1]) << form;
  }
  // One plain line reads as the Raise text.
  ASSERT_EQ(Range({"import", "--slot", "3", "-"}, "AKs\n").code, 0);
  EXPECT_EQ(Range({"export", "--slot", "3", "--action", "raise"}).out, "AKs\n");
}

TEST_F(RangeCommandTest, BadTextsAndOverfullMixesChangeNothing) {
  // Both entries of the slot are filled first, so that a refused import that cleared or replaced
  // either of them would show.
  ASSERT_EQ(Range({"import", "--slot", "1", "--raise", "AA", "--out-of-range", "32o"}).code, 0);
  const std::vector<std::string> before = Stored();
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string message;
  };
  // Characters count from 1: in "KK,AKx" the bad item starts at 4. In the overfull case 0.75 for
  // all of AA meets 0.5 for one of its combos, 1.25 in all, and the message names that combo.
  const std::vector<Case> cases = {
      {{"import", "--slot", "1", "--raise", "KK,AKx"}, "", "Raise text: \"AKx\" at character 4: "},
      {{"import", "--slot", "1", "--call", "KK:2"}, "", "Call text: \"KK:2\" at character 1: "},
      {{"import", "--slot", "1", "--raise", "AA:0.75", "--call", "AsAh:0.5"},
       "",
       "\"AsAh\": Raise 0.75 and Call 0.5 add up to more than 1"},
      {{"import", "--slot", "1", "--out-of-range", "72x"}, "", "Out-of-range text: \"72x\" at character 1: "},
      {{"import", "--slot", "1", "-"}, "Raise: KK\nCall: QQ\nRaise: AA\n", "a second time"},
      {{"import", "--slot", "1", "-"}, "Call: QQ\nBet: AA\n", "\"Bet: AA\""},
      {{"import", "--slot", "1", "-"}, "\n \n", "standard input: there is no range in the text"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Range(c.args, c.input);
    EXPECT_EQ(outcome.code, RangeCommand::kExitBadText) << c.message;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("slot 1 is unchanged"), std::string::npos) << outcome.err;
    // Compares the entries of all four slots, so a write to a wrong slot would show as well.
    EXPECT_EQ(Stored(), before) << c.message;
  }
}

// These run without --data-dir, so a command line taken by mistake would work on the "default"
// folder, which must still be missing at the end. The message has to hold both the reason and the
// usage line.
TEST_F(RangeCommandTest, BadCommandLinesExitTwoWithTheReason) {
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {{}, "range needs export, import, stats, render or equity"},
      {{"draw", "--slot", "1"}, "unknown range command \"draw\""},
      {{"--slot", "1"}, "range needs export, import, stats, render or equity"},
      {{"export"}, "export needs --slot N"},
      {{"stats", "--slot", "5"}, "--slot needs a slot number from 1 to 4, not \"5\""},
      {{"stats", "--slot", "1x"}, "not \"1x\""},
      {{"stats", "--slot"}, "--slot needs a slot number"},
      {{"stats", "--slot", "1", "--slot", "2"}, "--slot is given twice"},
      {{"export", "--slot", "1", "--action", "bet"}, "--action needs raise, call or fold, not \"bet\""},
      {{"import", "--slot", "1", "--compact"}, "--action and --compact belong to export"},
      {{"export", "--slot", "1", "--raise", "AA"}, "belong to import"},
      {{"import", "--slot", "1", "--raise", "AA", "-"}, "not both"},
      {{"render", "--slot", "1"}, "render needs the FILE.png to write"},
      {{"render", "--slot", "1", "a.png", "b.png"}, "unexpected argument \"b.png\""},
      {{"export", "--slot", "1", "out.png"}, "unexpected argument \"out.png\""},
      {{"stats", "--slot", "1", "--size", "10x10"}, "--size belongs to render"},
      {{"render", "--slot", "1", "a.png", "--size", "0x10"}, "--size needs WxH"},
      {{"stats", "--slot", "1", "--verbose"}, "unknown option \"--verbose\""},
  };
  for (const Case& c : cases) {
    const Outcome outcome = RangeWithoutDataDir(c.args);
    EXPECT_EQ(outcome.code, RangeCommand::kExitUsage) << c.reason;
    EXPECT_NE(outcome.err.find(c.reason), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find(RangeCommand::kUsage), std::string::npos) << outcome.err;
  }
  // Kept out of the table because the missing value here is that of --data-dir itself; only the
  // exit code is checked.
  EXPECT_EQ(RangeWithoutDataDir({"stats", "--slot", "1", "--data-dir"}).code, RangeCommand::kExitUsage);
  // Nothing was opened or created for a bad command line.
  EXPECT_FALSE(std::filesystem::exists(dir_.path().string() + "/default"));

  // Help that was asked for is a success and goes to standard output, unlike the usage line of a
  // refused command.
  const Outcome help = RangeWithoutDataDir({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("Exit codes: 0 success"), std::string::npos);
}

TEST_F(RangeCommandTest, OutOfRangeMarksChangeOnlyWhenAsked) {
  // Index 4 is the fifth line that stats prints, the count of hands in range.
  auto inRange = [this](int slot) { return Lines(Range({"stats", "--slot", std::to_string(slot)}).out)[4]; };
  // A mark covers a whole hand: the single combo AsKs takes out AKs, which with 72o and 32o leaves
  // 169 - 3 = 166.
  ASSERT_EQ(Range({"import", "--slot", "2", "--raise", "AA", "--out-of-range", "72o,32o,AsKs"}).code, 0);
  EXPECT_EQ(inRange(2), "Hands in range: 166 of 169");
  std::string flags = Stored()[3];
  EXPECT_NE(flags.find("\"72o\":true"), std::string::npos);
  EXPECT_NE(flags.find("\"AKs\":true"), std::string::npos);
  EXPECT_NE(flags.find("\"AKo\":false"), std::string::npos);

  // An import without the option replaces the range and leaves the marks alone.
  ASSERT_EQ(Range({"import", "--slot", "2", "--raise", "KK"}).code, 0);
  EXPECT_EQ(Stored()[3], flags);
  // An empty text is not the same as a missing option: it resets the marks to those of a fresh
  // chart.
  ASSERT_EQ(Range({"import", "--slot", "2", "--out-of-range", ""}).code, 0);
  EXPECT_EQ(Stored()[3], RangeJson::WriteOutOfRange(HandChart::FreshOutOfRange()));
}

TEST_F(RangeCommandTest, UnreadableStoredTextsAreShownFreshAndFlagsAreKept) {
  // Never saved: every combo folds, and reading creates no store.
  const Outcome fresh = Range({"export", "--slot", "3", "--action", "fold", "--compact"});
  EXPECT_EQ(fresh.code, 0);
  EXPECT_EQ(fresh.out.substr(0, 10), "22+,A2s+,K");
  // This has to come before the first call of Store, which creates the folder.
  EXPECT_FALSE(std::filesystem::exists(dataDir()));

  // JSON cut off after a key for the range, and a text that is not JSON at all for the marks.
  Store(UserData::RangeKey(3), "{\"AA\":");
  Store(UserData::OutOfRangeKey(3), "[not flags]");
  const Outcome shown = Range({"export", "--slot", "3", "--action", "raise"});
  EXPECT_EQ(shown.code, 0);
  // The slot is shown as a fresh one, with nothing raised, so the line is empty; the exit code
  // stays 0 and the warning goes to standard error, out of the exported text.
  EXPECT_EQ(shown.out, "\n");
  EXPECT_NE(shown.err.find("slot 3 holds a range that cannot be read"), std::string::npos);

  // The two entries are treated differently: the new range replaces the unreadable one, while
  // marks the user did not mention are not overwritten, even when they cannot be read.
  const Outcome imported = Range({"import", "--slot", "3", "--raise", "AA"});
  ASSERT_EQ(imported.code, 0) << imported.err;
  EXPECT_NE(imported.err.find("out-of-range marks of slot 3 cannot be read and are left as they are"),
            std::string::npos);
  EXPECT_EQ(Stored()[5], "[not flags]");
  // The stored text must be that of a range built from the raise text alone, with nothing left of
  // the old entry.
  EXPECT_EQ(Stored()[4], RangeJson::WriteRange(*RangeText::BuildRange("AA", "")));
}

TEST_F(RangeCommandTest, AFolderInUseIsRefusedWithItsOwnExitCode) {
  ASSERT_EQ(Range({"import", "--slot", "1", "--raise", "AA"}).code, 0);
  const std::vector<std::string> before = Stored();
  {
    // The store open here holds the folder as a running app does.
    auto held = engine::SqliteKeyValueStore::Open(dataDir());
    ASSERT_TRUE(held);
    // Export is refused as well as import, though it would only read.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"import", "--slot", "1", "--raise", "KK"}, {"export", "--slot", "1"}}) {
      const Outcome outcome = Range(args);
      EXPECT_EQ(outcome.code, RangeCommand::kExitInUse) << args[0];
      EXPECT_NE(outcome.err.find("is in use by a running Range Brush; close it and try again"),
                std::string::npos)
          << outcome.err;
    }
  }
  // Reads the store after the block above has closed the held one; inside the block this second
  // opening would meet the same refusal.
  EXPECT_EQ(Stored(), before);
}

}  // namespace
