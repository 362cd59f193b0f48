// The drill in the real app, driven by scripts: a full drill of ten answers by keys and taps in
// both languages, repeatable deals from --seed, the record kept across a restart and a slot
// change, and a damaged record.
#include <csignal>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "drill/DrillDeck.h"
#include "drill/DrillRecord.h"
#include "tests/flows/FlowFixture.h"
#include "tests/support/Process.h"

namespace {

class DrillFlowTest : public FlowFixture {
 public:
  struct Answer {
    std::string combo;
    int number = 0;
    std::string expected;
    std::string given;
    bool right = false;
  };

  // The deals and answers the run logged, in order.
  static std::vector<Answer> Answers(const std::string& err) {
    std::vector<Answer> answers;
    static const std::regex dealt(R"(\[info\] drill: dealt (\w{4}) number (\d+) expects (Raise|Call|Fold))");
    static const std::regex answered(R"(\[info\] drill: answered (Raise|Call|Fold) (right|wrong))");
    std::smatch m;
    size_t start = 0;
    while (start < err.size()) {
      size_t end = err.find('\n', start);
      if (end == std::string::npos) end = err.size();
      const std::string line = err.substr(start, end - start);
      if (std::regex_search(line, m, dealt)) {
        answers.push_back({m[1], std::stoi(m[2]), m[3], "", false});
      } else if (std::regex_search(line, m, answered) && !answers.empty()) {
        answers.back().given = m[1];
        answers.back().right = m[2] == "right";
      }
      start = end + 1;
    }
    return answers;
  }

  // The hand of a combo name: "AsKd" is AKo, "AhKh" AKs, "AsAd" AA.
  static std::string HandOf(const std::string& combo) {
    if (combo[0] == combo[2]) return combo.substr(0, 1) + combo.substr(2, 1);
    return combo.substr(0, 1) + combo.substr(2, 1) + (combo[1] == combo[3] ? "s" : "o");
  }

  std::optional<DrillRecord> Record(int slot) {
    return DrillRecord::Parse(Stored("DrillData_" + std::to_string(slot)));
  }

  // A slot with raising, calling and mixed hands, pasted in one go.
  static constexpr const char* kPaste =
      "paste Raise: AA,KK,QQ,AKs,AQs:0.5,KQs:0.25\\nCall: JJ,TT,AQs:0.5,KQs:0.5,AKo";
};

// Ten answers: keys R, C, F and taps on the three buttons, the next deal by tap and by Enter.
std::vector<std::string> TenAnswers(const std::string& screenshot) {
  std::vector<std::string> lines = {"wait 40", DrillFlowTest::kPaste, "wait 2", "key d", "wait 30"};
  const char* answers[10] = {"key r",          "tap Drill/Call", "key f", "tap Drill/Raise", "key c",
                             "tap Drill/Fold", "key r",          "key r", "tap Drill/Call",  "key f"};
  for (int i = 0; i < 10; ++i) {
    lines.push_back(answers[i]);
    lines.push_back("wait 2");
    if (i == 4) lines.push_back("screenshot " + screenshot);
    if (i < 9) lines.push_back(i % 2 ? "tap Drill/Next" : "key enter");
    lines.push_back("wait 1");
  }
  lines.push_back("tap Drill/Back");
  lines.push_back("wait 30");
  lines.push_back("quit");
  return lines;
}

TEST_F(DrillFlowTest, AFullDrillOfTenAnswersInBothLanguages) {
  const char* expectedGiven[10] = {"Raise", "Call",  "Fold",  "Raise", "Call",
                                   "Fold",  "Raise", "Raise", "Call",  "Fold"};
  std::vector<Answer> first;
  for (const char* lang : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
    SCOPED_TRACE(lang);
    std::filesystem::remove_all(dataDir);
    const std::string shot = ScreenPath(std::string("drill-") + lang + ".png");
    const Result result = Run(TenAnswers(shot), {.lang = lang, .extraArgs = {"--seed", "7"}});
    const std::vector<Answer> answers = Answers(result.err);
    ASSERT_EQ(answers.size(), 10u) << result.err;
    int right = 0;
    for (size_t i = 0; i < answers.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(answers[i].given, expectedGiven[i]);
      EXPECT_EQ(answers[i].right, answers[i].given == answers[i].expected);
      if (i > 0) {
        EXPECT_NE(HandOf(answers[i].combo), HandOf(answers[i - 1].combo)) << "the same hand twice";
      }
      right += answers[i].right;
    }
    // The seed makes the deals the same whatever the language.
    if (first.empty()) {
      first = answers;
    } else {
      for (size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(answers[i].combo, first[i].combo);
        EXPECT_EQ(answers[i].number, first[i].number);
      }
    }
    const std::optional<DrillRecord> record = Record(1);
    ASSERT_TRUE(record) << Stored("DrillData_1");
    EXPECT_EQ(record->clock, 10);
    int storedRight = 0, storedTotal = 0;
    for (const DrillHandRecord& hand : record->hands) {
      storedRight += hand.right;
      storedTotal += hand.right + hand.wrong;
    }
    EXPECT_EQ(storedTotal, 10);
    EXPECT_EQ(storedRight, right);
    // The drill leaves the slot's own texts as the editor wrote them.
    EXPECT_TRUE(HandIs(Range(1), "AA", 1, 0, 0));
    const auto picture = Look(shot);
    ASSERT_TRUE(picture);
    EXPECT_GT(picture->colours, 500u);
  }
}

TEST_F(DrillFlowTest, TheRecordIsKeptAcrossARestartAndASlotChangeResetsOnlyTheChangedHands) {
  Run({"wait 40", kPaste, "wait 2", "key d", "wait 30", "key r", "wait 1", "key enter", "key c", "wait 1",
       "key enter", "key f", "wait 1", "quit"},
      {.extraArgs = {"--seed", "3"}});
  std::optional<DrillRecord> record = Record(1);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->clock, 3);
  // Every hand with an answer keeps it; find one to repaint.
  int32_t answered = -1;
  for (int32_t h = 0; h < HandChart::kHandCount; ++h)
    if (record->hands[h].right + record->hands[h].wrong > 0 && answered < 0) answered = h;
  ASSERT_GE(answered, 0);
  const std::string hand = HandChart::HandAt(answered / 13, answered % 13);
  const DrillRecord before = *record;

  // A second run: the hand is painted all Fold, then the drill opens and takes two answers.
  const Result second =
      Run({"wait 40", "tap Fold/100/ClickTarget", "tap Table/Parent/" + hand + "/ClickTarget", "wait 2",
           "key d", "wait 30", "key r", "wait 1", "key enter", "key r", "wait 1", "quit"},
          {.extraArgs = {"--seed", "4"}});
  std::set<int32_t> dealtAgain;
  for (const Answer& answer : Answers(second.err))
    dealtAgain.insert(DrillDeck::HandIndex(HandOf(answer.combo)));
  ASSERT_EQ(Answers(second.err).size(), 2u) << second.err;
  record = Record(1);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->clock, 5);
  for (int32_t h = 0; h < HandChart::kHandCount; ++h) {
    if (dealtAgain.count(h)) continue;
    SCOPED_TRACE(HandChart::HandAt(h / 13, h % 13));
    const DrillHandRecord& now = record->hands[h];
    if (h == answered) {
      // Repainted: back in the first box with no answers.
      EXPECT_EQ(now.box, 1);
      EXPECT_EQ(now.right + now.wrong, 0);
    } else {
      EXPECT_EQ(now.box, before.hands[h].box);
      EXPECT_EQ(now.right, before.hands[h].right);
      EXPECT_EQ(now.wrong, before.hands[h].wrong);
    }
  }
  if (dealtAgain.count(answered)) {
    EXPECT_LE(record->hands[answered].right + record->hands[answered].wrong, 2);
  }
}

TEST_F(DrillFlowTest, ADamagedRecordIsKeptAsABackupAndTheDrillStartsAfreshWithANotice) {
  Run({"wait 40", kPaste, "wait 2", "quit"});
  ASSERT_TRUE(Store().SetString("DrillData_1", "RangeBrushDrill 1\nclock x\n"));
  CloseStore();
  const Result result = Run({"wait 40", "key d", "wait 30", "key r", "wait 1", "quit"});
  EXPECT_NE(
      result.err.find("[warning] drill: the record of slot 1 could not be read and starts afresh; its text "
                      "was kept under Backup.DrillData_1.1"),
      std::string::npos)
      << result.err;
  EXPECT_EQ(Stored("Backup.DrillData_1.1"), "RangeBrushDrill 1\nclock x\n");
  const std::optional<DrillRecord> record = Record(1);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->clock, 1);
}

// The record is saved before the answer is logged: a kill right after the third answer's line
// loses none of the three.
TEST_F(DrillFlowTest, AKillAfterAnAnswersSaveLosesNothing) {
  Run({"wait 40", kPaste, "wait 2", "quit"});
  CloseStore();
  const std::string script = dataDir + "/../kill.txt";
  std::ofstream(script) << "wait 40\nkey d\nwait 30\nkey r\nwait 1\nkey enter\nkey c\nwait 1\nkey enter\n"
                           "key f\nwait 1\nwait 1000000\n";
  testsupport::Process app({std::getenv("RB_APP"), "--headless", "--data-dir", dataDir, "--script", script});
  ASSERT_TRUE(app.started());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (Answers(app.Stderr()).size() < 3 || Answers(app.Stderr()).back().given.empty()) {
    ASSERT_TRUE(app.Running()) << app.Stderr();
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << app.Stderr();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  app.Signal(SIGKILL);
  EXPECT_EQ(app.Wait(), 128 + SIGKILL);
  const std::optional<DrillRecord> record = Record(1);
  ASSERT_TRUE(record) << Stored("DrillData_1");
  EXPECT_EQ(record->clock, 3);
}

}  // namespace
