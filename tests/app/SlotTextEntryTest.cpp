// One slot text, three ways in: the reader itself (SlotText::Read), `rangebrush range import -`
// and a paste into the running editor (the built app, driven by a headless script). The same
// text must be refused by all three with nothing written, or taken by all three as the same
// stored slot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/RangeCommand.h"
#include "engine/store/desktop/SqliteKeyValueStore.h"
#include "range/RangeJson.h"
#include "range/SlotText.h"
#include "range/UserData.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace {

// Every hand folding, in the compact form; a later item of a Fold line overrides it.
constexpr const char* kAllFold =
    "22+,A2s+,K2s+,Q2s+,J2s+,T2s+,92s+,82s+,72s+,62s+,52s+,42s+,32s,A2o+,K2o+,Q2o+,J2o+,T2o+,92o+,"
    "82o+,72o+,62o+,52o+,42o+,32o";

class SlotTextEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* app = std::getenv("RB_APP");
    ASSERT_TRUE(app && std::filesystem::exists(app)) << "RB_APP must name the built app";
    app_ = app;
    root_ = testsupport::MakeTempDir("rb_slot_text_");
    ASSERT_FALSE(root_.empty());
  }
  void TearDown() override {
    if (!root_.empty()) std::filesystem::remove_all(root_);
  }

  int Cli(const std::string& dataDir, std::vector<std::string> args, const std::string& input,
          std::string* err = nullptr) {
    args.push_back("--data-dir");
    args.push_back(dataDir);
    std::istringstream in(input);
    std::ostringstream out, errors;
    const int code = RangeCommand::Run(args, root_ + "/default", in, out, errors);
    if (err) *err = errors.str();
    return code;
  }

  // A data folder whose slot 1 raises AA and marks AKo out of range.
  std::string SeededFolder(const std::string& name) {
    const std::string dir = root_ + "/" + name;
    EXPECT_EQ(Cli(dir, {"import", "--slot", "1", "--raise", "AA", "--out-of-range", "AKo"}, ""), 0);
    return dir;
  }

  // The slot's two stored texts.
  static std::pair<std::string, std::string> Slot1(const std::string& dataDir) {
    auto store = engine::SqliteKeyValueStore::Open(dataDir);
    EXPECT_TRUE(store) << store.error();
    if (!store) return {};
    return {(*store)->GetString(UserData::RangeKey(1), ""),
            (*store)->GetString(UserData::OutOfRangeKey(1), "")};
  }

  // Pastes the text into the editor of the built app on `dataDir`, as a script's `paste` does.
  void PasteInApp(const std::string& dataDir, const std::string& text) {
    std::string escaped;
    for (char c : text) {
      if (c == '\n') {
        escaped += "\\n";
      } else if (c == '\\') {
        escaped += "\\\\";
      } else {
        escaped += c;
      }
    }
    const std::string script = root_ + "/paste.txt";
    std::ofstream(script) << "wait 1s\npaste " << escaped << "\nwait 2\n";
    std::string out, err;
    const int code = testsupport::Process::Run(
        {app_, "--headless", "--fixed-step", "--data-dir", dataDir, "--script", script}, &out, &err);
    EXPECT_EQ(code, 0) << err;
  }

  std::string app_;
  std::string root_;
};

TEST_F(SlotTextEntryTest, EveryEntryRefusesOrTakesATextAlike) {
  struct Case {
    const char* what;
    std::string text;
    // Empty: the text is taken. Otherwise a piece of the refusal's message.
    std::string refusal;
  };
  const std::vector<Case> cases = {
      {"a lone Fold line with a bad weight", "Fold: AA:2\n", "no Raise or Call line"},
      {"a lone, sound Fold line", std::string("Fold: ") + kAllFold + "\n", "no Raise or Call line"},
      {"a lone marks line", "Out of range: 72o\n", "no Raise or Call line"},
      {"a bad item in the Fold line", "Raise: AA\nCall: KK\nFold: ZZ9\n",
       "Fold text: \"ZZ9\" at character 1"},
      {"a Fold line that leaves hands out", "Raise: AA\nFold: AA:0\n",
       "Fold text: \"AsKs\": Fold 0 is not 1 - Raise - Call = 1"},
      {"a Fold line that disagrees on one combo",
       std::string("Raise: AA:0.3\nCall: AA:0.6\nFold: ") + kAllFold + ",AA:0.1,AcAd:0.2\n",
       "\"AdAc\": Fold 0.2 is not 1 - Raise - Call = 0.1"},
      {"Raise and Call above 1", "Raise: AA:0.75\nCall: AsAh:0.5\n", "\"AsAh\": Raise 0.75 and Call 0.5"},
      {"a bad marks line", "Raise: AA\nOut of range: 7x\n", "Out of range text: \"7x\""},
      {"three lines that agree", std::string("Raise: AA:0.3\nCall: AA:0.6\nFold: ") + kAllFold + ",AA:0.1\n",
       ""},
      {"one plain line", "KK,AKs:0.35", ""},
      {"a byte order mark first", "\xEF\xBB\xBFRaise: QQ\nCall: JJ:0.125\n", ""},
      {"the marks travel", "Raise: AA\nOut of range: 72o,32o\n", ""},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const std::string cliDir = SeededFolder("cli" + std::to_string(i));
    const std::string appDir = SeededFolder("app" + std::to_string(i));
    const auto before = Slot1(cliDir);

    const RangeTextResult<SlotText::Contents> read = SlotText::Read(c.text);
    std::string err;
    const int code = Cli(cliDir, {"import", "--slot", "1", "-"}, c.text, &err);
    PasteInApp(appDir, c.text);

    if (!c.refusal.empty()) {
      EXPECT_FALSE(read);
      EXPECT_NE(read.error.Message().find(c.refusal), std::string::npos) << read.error.Message();
      EXPECT_EQ(code, RangeCommand::kExitBadText);
      EXPECT_NE(err.find(c.refusal), std::string::npos) << err;
      EXPECT_EQ(Slot1(cliDir), before) << "the command wrote nothing";
      EXPECT_EQ(Slot1(appDir), before) << "the paste changed nothing";
      continue;
    }
    ASSERT_TRUE(read) << read.error.Message();
    EXPECT_EQ(code, RangeCommand::kExitOk) << err;
    const auto stored = Slot1(cliDir);
    EXPECT_EQ(stored.first, RangeJson::WriteRange(read->range));
    // Without a marks line the slot keeps its marks (AKo); with one, they are the line's.
    EXPECT_EQ(stored.second, read->flags ? RangeJson::WriteOutOfRange(*read->flags) : before.second);
    EXPECT_EQ(Slot1(appDir), stored) << "the paste stores what the command stores";
  }
}

}  // namespace
