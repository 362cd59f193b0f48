// The editor's keys and its clipboard, on the running screen: keys go through the engine's key
// queue and the clipboard is the null platform's, as the script commands `key` and `paste` use
// them.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/EditorKeys.h"
#include "editor/EditorMessage.h"
#include "editor/RedoHistory.h"
#include "editor/TitlePaths.h"
#include "editor/TouchController.h"
#include "engine/input/KeyInput.h"
#include "engine/platform/NullPlatform.h"
#include "engine/platform/Platform.h"
#include "range/RangeJson.h"
#include "range/RangeText.h"
#include "range/UserData.h"
#include "tests/support/AppFixture.h"

namespace {

class EditorKeysTest : public AppFixture {
 public:
  void Press(const std::string& path) { Tap(Editor()->Find(path)); }
  void Key(const char* chord) {
    const auto parsed = engine::KeyChord::Parse(chord);
    ASSERT_TRUE(parsed) << chord;
    engine::KeyInput::EnqueueChord(*parsed);
    Frames(1);
  }
  void Paste(const std::string& text) {
    ASSERT_TRUE(platform().WriteClipboard(text));
    Key("ctrl+v");
  }
  std::string Clipboard() { return platform().clipboard(); }
  std::string Message() { return EditorMessage::shown(*Layout_Title::self().get()); }
  std::string Slot(int n) { return Stored(UserData::RangeKey(n)); }
  static float Value(const std::string& hand, int combo, const char* action) {
    const RangeParams range = Layout_Title::CopyRange();
    return *range.Find(hand)->Find(combo)->Find(action);
  }
};

TEST_F(EditorKeysTest, UndoRedoAndTabKeysDoWhatTheButtonsDo) {
  StartApp();
  const std::string fresh = Slot(1);
  Press("Table/Parent/AA/ClickTarget");
  const std::string painted = Slot(1);
  ASSERT_NE(painted, fresh);

  Key("ctrl+z");
  EXPECT_EQ(Slot(1), fresh);
  EXPECT_EQ(Value("AA", 0, "Raise"), 0.0f);
  Key("ctrl+shift+z");
  EXPECT_EQ(Slot(1), painted);
  Key("ctrl+z");
  Key("ctrl+y");
  EXPECT_EQ(Slot(1), painted);
  // Nothing left to redo: the key changes nothing.
  Key("ctrl+y");
  EXPECT_EQ(Slot(1), painted);

  Key("3");
  EXPECT_EQ(Layout_Title::selectedRangeNumber(), 3);
  EXPECT_TRUE(ActiveSelf(Editor(), TitlePaths::TabSelected(3)));
  EXPECT_FALSE(ActiveSelf(Editor(), TitlePaths::TabSelected(1)));
  // A digit with a modifier is not a tab key, and there is no fifth slot.
  Key("ctrl+1");
  Key("5");
  EXPECT_EQ(Layout_Title::selectedRangeNumber(), 3);
  Key("1");
  EXPECT_EQ(Layout_Title::selectedRangeNumber(), 1);
  EXPECT_TRUE(Layout_Title::paramHistory().empty()) << "a tab key starts a new history, as the tab does";
}

TEST_F(EditorKeysTest, EscapeClosesThePopupInFrontAndTheEditorTakesNoOtherKeyMeanwhile) {
  StartApp();
  Press("Table/Parent/AA/ClickTarget");
  const std::string painted = Slot(1);
  ASSERT_TRUE(Open("Popup_Setting"));
  ASSERT_TRUE(Open("Popup_RangeCopy"));
  // The range copy popup greys the slot in use when it opens; it must stay the slot in use.
  Key("2");
  Key("ctrl+z");
  Paste("Raise: KK");
  EXPECT_EQ(Layout_Title::selectedRangeNumber(), 1);
  EXPECT_EQ(Slot(1), painted);

  Key("escape");
  EXPECT_FALSE(Child("Popup_RangeCopy"));
  EXPECT_TRUE(Child("Popup_Setting")) << "one Escape closes one popup, the newest";
  Key("escape");
  EXPECT_FALSE(Child("Popup_Setting"));
  Key("escape");  // nothing open: nothing happens
  Key("2");
  EXPECT_EQ(Layout_Title::selectedRangeNumber(), 2);
}

TEST_F(EditorKeysTest, CopyGivesTheActionLinesAndTheMarksOfTheSlotOnScreen) {
  StartApp();
  Press("Table/Parent/AA/ClickTarget");
  Press(TitlePaths::PercentTarget("Call", "50"));
  Press("Table/Parent/AKs/ClickTarget");
  // KK raises, and is then marked out of range: it keeps its mix, and the text says it.
  Press(TitlePaths::PercentTarget("Raise", "100"));
  Press("Table/Parent/KK/ClickTarget");
  Press(TitlePaths::kOutOfRangeTarget);
  Press("Table/Parent/KK/ClickTarget");

  Key("ctrl+c");
  const std::string text = Clipboard();
  EXPECT_EQ(text, RangeText::ExportLines(Layout_Title::CopyRange()) + "Out of range: KK\n")
      << "as `range export` writes the slot, marks and all";
  EXPECT_EQ(text.substr(0, text.find('\n')), "Raise: AA,AKs:0.5,KK");
  EXPECT_NE(text.find("\nCall: AKs:0.5\n"), std::string::npos) << text;
  EXPECT_EQ(Message(), "Slot 1 copied as text");

  // The copy reads back into another slot as the same range, and the marks travel with it.
  Key("2");
  Key("ctrl+v");
  EXPECT_EQ(Value("AA", 3, "Raise"), 1.0f);
  EXPECT_EQ(Value("AKs", 2, "Call"), 0.5f);
  EXPECT_EQ(Value("AKs", 2, "Fold"), 0.0f);
  EXPECT_EQ(Value("KK", 0, "Raise"), 1.0f);
  EXPECT_TRUE(*Layout_Title::CopyOutOfRange().Find("KK"));
  EXPECT_FALSE(*Layout_Title::CopyOutOfRange().Find("AA"));
  EXPECT_EQ(Message(), "Slot 2 replaced — Undo");
}

TEST_F(EditorKeysTest, APasteIsOneUndoableChangeThatKeepsTheMarks) {
  StartApp();
  Press(TitlePaths::kOutOfRangeTarget);
  Press("Table/Parent/72o/ClickTarget");
  Press(TitlePaths::PercentTarget("Raise", "100"));
  Press("Table/Parent/QQ/ClickTarget");
  Key("ctrl+z");
  ASSERT_EQ(RedoHistory::size(), 1u);
  const std::string before = Slot(1);
  const size_t history = Layout_Title::paramHistory().size();

  struct Case {
    const char* what;
    const char* text;
    float aaRaise, kkCall, aksFold;
  };
  const Case cases[] = {
      {"three lines",
       "Raise: AA,KK:0.5\nCall: KK:0.5\nFold: "
       "QQ-22,A2s+,K2s+,Q2s+,J2s+,T2s+,92s+,82s+,72s+,62s+,52s+,42s+,32s,"
       "A2o+,K2o+,Q2o+,J2o+,T2o+,92o+,82o+,72o+,62o+,52o+,42o+,32o",
       1, 0.5f, 1},
      {"lines in another order, any case", "call: KK\nRAISE: AA\n", 1, 1, 1},
      {"one plain line, read as Raise", "AA, AKs:0.25", 1, 0, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Paste(c.text);
    EXPECT_EQ(Value("AA", 5, "Raise"), c.aaRaise);
    EXPECT_EQ(Value("KK", 1, "Call"), c.kkCall);
    EXPECT_EQ(Value("AKs", 0, "Fold"), c.aksFold);
    EXPECT_EQ(Value("QQ", 0, "Fold"), 1.0f) << "hands the text does not name fold";
    EXPECT_TRUE(*Layout_Title::CopyOutOfRange().Find("72o")) << "the marks stay as they were";
    EXPECT_EQ(Layout_Title::paramHistory().size(), history + 1);
    EXPECT_TRUE(RedoHistory::empty());
    EXPECT_EQ(Slot(1), RangeJson::WriteRange(Layout_Title::CopyRange()));
    Key("ctrl+z");
    EXPECT_EQ(Slot(1), before);
  }
}

TEST_F(EditorKeysTest, APasteWithAnErrorChangesNothingAndSaysWhy) {
  StartApp();
  Press("Table/Parent/AA/ClickTarget");
  const std::string before = Slot(1);
  const size_t history = Layout_Title::paramHistory().size();
  const int commits = store->commitCount();
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"Raise: AA,KX", "Not pasted: Raise text: \"KX\" at character 4: "},
      // Control characters and bytes that are not UTF-8 are shown escaped, a long item shortened.
      {"Raise: A\x01\xffK", "Not pasted: Raise text: \"A\\x01\\xffK\" at character 1: "},
      {"Raise: AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "Not pasted: Raise text: \"AAAAAAAAAAAA…\" at character 1: "},
      {"Raise: AA:0.75\nCall: AA:0.5", "Not pasted: "},
      {"Fold: AA:2", "Not pasted: no Raise or Call line"},
      {"Raise: AA\nRaise: KK", "Not pasted: "},
      {"", "Not pasted: the clipboard holds no text"},
      {" \n ", "Not pasted: there is no range in the text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Paste(c.text);
    EXPECT_EQ(Message().rfind(c.message, 0), 0u) << Message();
    EXPECT_EQ(Slot(1), before);
    EXPECT_EQ(Layout_Title::paramHistory().size(), history);
    EXPECT_EQ(store->commitCount(), commits);
  }
  Frames(4 * 60 + 2);
  EXPECT_EQ(Message(), "") << "the error goes after a few seconds";
}

// A key pressed while a stroke runs first ends the stroke, as lifting the button would: the
// cells painted so far are saved in the slot they were painted in, and a tab key or undo then
// acts on the whole stroke. Moves after it paint nothing until the next press.
TEST_F(EditorKeysTest, AKeyDuringAStrokeEndsItFirst) {
  struct Case {
    const char* chord;
    // A stroke across three cells of a row of its own; the key comes after the second.
    std::array<const char*, 3> hands;
    int slotAfter;
    bool strokeKept;  // in slot 1 after the key
  };
  const Case cases[] = {
      {"2", {"AA", "AKs", "AQs"}, 2, true},
      {"ctrl+z", {"AKo", "KK", "KQs"}, 1, false},
      {"ctrl+c", {"AQo", "KQo", "QQ"}, 1, true},
  };
  StartApp();
  const auto cell = [this](const char* hand) {
    return Editor()->Find(std::string("Table/Parent/") + hand + "/ClickTarget");
  };
  const auto raise = [](const std::optional<RangeParams>& range, const char* hand) {
    return range ? *range->Find(hand)->begin()->second.Find("Raise") : -1.0f;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chord);
    Key("1");
    Pointer(engine::PointerEvent::Down, cell(c.hands[0]));
    Pointer(engine::PointerEvent::Move, cell(c.hands[1]));
    Key(c.chord);
    Pointer(engine::PointerEvent::Move, cell(c.hands[2]));
    Pointer(engine::PointerEvent::Up, cell(c.hands[2]));
    Frames(4);
    EXPECT_EQ(Layout_Title::selectedRangeNumber(), c.slotAfter);
    const auto slot1 = UserData::LoadRangeData(*store, 1);
    EXPECT_EQ(raise(slot1, c.hands[0]), c.strokeKept ? 1.0f : 0.0f);
    EXPECT_EQ(raise(slot1, c.hands[1]), c.strokeKept ? 1.0f : 0.0f);
    EXPECT_EQ(raise(slot1, c.hands[2]), 0.0f) << "painted after the key";
    const auto slot2 = UserData::LoadRangeData(*store, 2);
    if (slot2) {
      EXPECT_EQ(raise(slot2, c.hands[2]), 0.0f) << "painted into slot 2";
    }
  }
}

// A refused paste is explained in the editor's language and in full: every reason the reader
// gives is in Japanese (only the quoted item and the action names of the notation stay as
// written), and a long item is shortened rather than the reason cut off.
TEST_F(EditorKeysTest, APasteErrorSpeaksTheLanguageAndIsNeverCutOff) {
  StartApp();
  ASSERT_TRUE(UserData::SetLocalizeSetting(*store, "Japanese"));
  Layout_Title::Localize();
  // English words left outside the quoted item; the notation's "Raise:", "Call:" and "Fold:" are
  // written as they must be typed.
  const auto englishWords = [](std::string message) {
    const size_t open = message.find("「"), close = message.find("」");
    if (open != std::string::npos && close != std::string::npos && close > open)
      message.erase(open, close - open);
    std::string words, word;
    for (char c : message + " ") {
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        word += c;
        continue;
      }
      // The names of the lines are what the user types, in any language.
      if (word.size() >= 3 && word != "Raise" && word != "Call" && word != "Fold" && word != "Out" &&
          word != "range")
        words += word + " ";
      word.clear();
    }
    return words;
  };
  const std::string longItem(200, 'A');
  const char* texts[] = {
      "AKx",
      "Z5",
      "AK*",
      "AK-",
      "AKs-AQs+",
      "AA-KQs",
      "A2s-K2s",
      "A",
      "AAs",
      "AsK",
      "AsKs+",
      "AsAs",
      "AA:2",
      "AA\nKK",
      "",
      "Raise: AA\nRaise: KK",
      "Raise: AA:0.75\nCall: AA:0.5",
      "Fold: AA",
      "Raise: AA\nFold: AA:0",
      "Raise: AA\nOut of range: 7x",
  };
  std::vector<std::string> cases(std::begin(texts), std::end(texts));
  cases.push_back("Raise: " + longItem);
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    Paste(text);
    const std::string message = Message();
    EXPECT_EQ(message.rfind("貼り付けできません: ", 0), 0u) << message;
    EXPECT_EQ(englishWords(message), "") << message;
    EXPECT_NE(message.substr(message.size() - 3), "…") << "cut off: " << message;
  }
  // English says the same in full.
  ASSERT_TRUE(UserData::SetLocalizeSetting(*store, "English"));
  Layout_Title::Localize();
  Paste("Raise: " + longItem);
  EXPECT_EQ(Message(), "Not pasted: Raise text: \"" + std::string(12, 'A') +
                           "…\" at character 1: only s (suited) or o (offsuit) may follow the two ranks");
}

}  // namespace
