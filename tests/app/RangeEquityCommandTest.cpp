// `rangebrush range equity` run in this process: the figure's format from slots and texts, the
// per-hand lines, and the exit codes of its errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/RangeCommand.h"
#include "range/equity/EquityTable.h"
#include "tests/support/TempDir.h"

namespace {

// Runs the range command inside the test process and compares its exit code, standard output and
// error text with exact expected values. Each run works on a data folder inside a temporary
// directory that belongs to the test, so ranges imported by one call can be read by later calls of
// the same test, while another test starts with no slots stored. The tests cover the overall
// figure, the lines for single hands, the refusals and a corrupted equity table. The last one
// changes an environment variable of the whole process and puts it back.
class RangeEquityCommandTest : public ::testing::Test {
 protected:
  struct Outcome {
    int code;
    std::string out;
    std::string err;
  };

  // Takes the arguments by value because it appends the data folder to them. The input stream is
  // empty, so a command that read it would meet end of input at once.
  Outcome Range(std::vector<std::string> args) {
    args.push_back("--data-dir");
    args.push_back(dir_.path().string() + "/data");
    std::istringstream in;
    std::ostringstream out, err;
    const int code = RangeCommand::Run(args, dir_.path().string() + "/default", in, out, err);
    return {code, out.str(), err.str()};
  }

  testsupport::TempDir dir_{"rb_range_equity_"};
};

TEST_F(RangeEquityCommandTest, SlotsAndTextsGiveTheSameFigureWithTwoDecimals) {
  // Slot 1 splits its hands between raise and call, so "played" has to join both to equal the text
  // 22+,A2s+,KTo+ used below. Slot 3 also calls 22, which must stay out of the figure when only
  // its raises count.
  ASSERT_EQ(Range({"import", "--slot", "1", "--raise", "22+,A2s+", "--call", "KTo+"}).code, 0);
  ASSERT_EQ(Range({"import", "--slot", "3", "--raise", "QQ+,AKs", "--call", "22"}).code, 0);
  const std::string expected = "Equity: 27.53 %\n";
  // The third row puts options before the word equity, so argument order must not matter. Each row
  // needs at least two entries, since the second labels a failure.
  const std::vector<std::vector<std::string>> ways = {
      {"equity", "--text", "22+,A2s+,KTo+", "--vs-text", "QQ+,AKs"},
      {"equity", "--slot", "1", "--action", "played", "--vs", "3"},
      {"--vs", "3", "--vs-action", "raise", "equity", "--action", "played", "--slot", "1"},
      {"equity", "--slot", "1", "--action", "played", "--vs-text", "QQ+,AKs"},
  };
  for (const auto& way : ways) {
    const Outcome outcome = Range(way);
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    EXPECT_EQ(outcome.out, expected) << way[1];
    EXPECT_EQ(outcome.err, "");
  }
  // --action and --vs-action default to raise.
  EXPECT_EQ(Range({"equity", "--slot", "1", "--vs", "3"}).out,
            Range({"equity", "--text", "22+,A2s+", "--vs-text", "QQ+,AKs"}).out);
  EXPECT_EQ(Range({"equity", "--slot", "1", "--action", "call", "--vs", "3", "--vs-action", "call"}).out,
            Range({"equity", "--text", "KTo+", "--vs-text", "22"}).out);
}

TEST_F(RangeEquityCommandTest, HandsFollowInChartOrderWithTheirOwnFigures) {
  // The hands are given out of chart order on purpose. The weight 0.5 on QQ scales all its pairs
  // alike, so its own figure against QQ stays at 50.00.
  const Outcome outcome = Range({"equity", "--text", "QQ:0.5,AKs,72o,AsKh", "--vs-text", "QQ", "--hands"});
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  std::istringstream lines(outcome.out);
  std::vector<std::string> got;
  for (std::string line; std::getline(lines, line);) got.push_back(line);
  // One line for the whole range, then one for each of the four hands.
  ASSERT_EQ(got.size(), 5u) << outcome.out;
  EXPECT_EQ(got[1], "AKs 46.05 %");
  EXPECT_EQ(got[2], "AKo 43.24 %");  // AsKh, the one AKo combo of the text
  EXPECT_EQ(got[3], "QQ 50.00 %");
  EXPECT_EQ(got[4].substr(0, 4), "72o ");
}

TEST_F(RangeEquityCommandTest, ErrorsSayWhyWithTheirExitCodes) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;
  };
  const std::string usage = std::string("\n") + RangeCommand::kUsage + "\n";
  // Nothing is imported in this test, so slot 2 is an empty range. Positions in messages count
  // from 1: in "AKs,QQx" the item QQx starts at character 5. Exit code 2 marks wrong usage and is
  // followed by the usage text; code 4 marks ranges that can't be used and isn't.
  const std::vector<Case> cases = {
      {{"equity", "--text", "AKs,QQx", "--vs-text", "QQ"},
       4,
       "rangebrush: --text: \"QQx\" at character 5: only s (suited) or o (offsuit) may follow the two "
       "ranks\n"},
      {{"equity", "--text", "AA", "--vs-text", "KK:2"}, 4, ""},
      {{"equity", "--slot", "2", "--vs-text", "KK"},
       4,
       "rangebrush: no pair of combos to weigh: the hero's range is empty\n"},
      {{"equity", "--text", "AA", "--vs-text", ""},
       4,
       "rangebrush: no pair of combos to weigh: the villain's range is empty\n"},
      {{"equity", "--text", "AsAh", "--vs-text", "AsKs,AhKh"},
       4,
       "rangebrush: no pair of combos to weigh: every combo of one range shares a card with every combo of "
       "the "
       "other\n"},
      {{"equity", "--vs-text", "KK"},
       2,
       "rangebrush: equity needs the hero's range: --slot N or --text TEXT" + usage},
      {{"equity", "--text", "AA"},
       2,
       "rangebrush: equity needs the villain's range: --vs M or --vs-text TEXT" + usage},
      {{"equity", "--slot", "1", "--text", "AA", "--vs", "2"},
       2,
       "rangebrush: equity takes the hero's range from --slot or --text, not both" + usage},
      {{"equity", "--text", "AA", "--action", "call", "--vs", "2"},
       2,
       "rangebrush: --action belongs to --slot" + usage},
      {{"equity", "--text", "AA", "--vs-text", "KK", "--vs-action", "call"},
       2,
       "rangebrush: --vs-action belongs to --vs" + usage},
      {{"equity", "--slot", "1", "--vs", "5"},
       2,
       "rangebrush: --vs needs a slot number from 1 to 4, not \"5\"" + usage},
      {{"equity", "--slot", "1", "--vs", "2", "--vs-action", "bet"},
       2,
       "rangebrush: --vs-action needs raise, call, fold or played, not \"bet\"" + usage},
      {{"export", "--slot", "1", "--action", "played"},
       2,
       "rangebrush: --action needs raise, call or fold, not \"played\"" + usage},
      {{"export", "--slot", "1", "--hands"},
       2,
       "rangebrush: --text, --vs, --vs-text, --vs-action and --hands belong to equity" + usage},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Range(c.args);
    EXPECT_EQ(outcome.code, c.code) << c.args[1] << " " << outcome.err;
    // An empty expected text means only the exit code and the silent standard output are checked,
    // as for the weight 2.
    if (!c.err.empty()) {
      EXPECT_EQ(outcome.err, c.err);
    }
    EXPECT_EQ(outcome.out, "");
  }
}

TEST_F(RangeEquityCommandTest, ADamagedTableIsRefusedByName) {
  const std::string resources = dir_.path().string() + "/resources";
  std::filesystem::create_directories(resources + "/Equity");
  const char* real = std::getenv("RB_RESOURCES");
  // Stops here when the variable is unset, because building a string from a null pointer is
  // undefined.
  ASSERT_NE(real, nullptr);
  std::filesystem::copy_file(std::string(real) + "/" + std::string(EquityTable::kResourcePath),
                             resources + "/" + std::string(EquityTable::kResourcePath));
  {
    // Opening for both reading and writing keeps the existing contents; writing alone would
    // truncate the file. The block closes the stream, so the changed byte is in the file before
    // the command runs.
    std::fstream file(resources + "/" + std::string(EquityTable::kResourcePath),
                      std::ios::in | std::ios::out | std::ios::binary);
    // Overwrites one byte in place, so the length stays right and the checksum has to catch the
    // change.
    file.seekp(1000);
    file.put('\x55');
  }
  // Copied first, since setenv may invalidate the pointer that getenv returned.
  const std::string saved = real;
  setenv("RB_RESOURCES", resources.c_str(), 1);
  const Outcome outcome = Range({"equity", "--text", "AA", "--vs-text", "KK"});
  setenv("RB_RESOURCES", saved.c_str(), 1);
  EXPECT_EQ(outcome.code, 1);
  EXPECT_EQ(outcome.err, "rangebrush: the equity table is damaged (its checksum does not match): " +
                             resources + "/" + std::string(EquityTable::kResourcePath) + "\n");
}

}  // namespace
