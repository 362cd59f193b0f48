// The Undo and Redo buttons and the notice after a whole-slot change, on the running screen by
// pointer: Redo steps forward again, both buttons look pressable only when they can act, and a
// load, a paste or a reset says so with a notice whose tap undoes exactly that change.
#include <string>

#include "editor/EditorMessage.h"
#include "editor/TitlePaths.h"
#include "engine/input/KeyInput.h"
#include "engine/platform/NullPlatform.h"
#include "engine/platform/Platform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "range/UserData.h"
#include "tests/support/AppFixture.h"

namespace {

class HistoryControlsTest : public AppFixture {
 public:
  void Press(const std::string& path) { Tap(Editor()->Find(path)); }
  std::string Message() { return EditorMessage::shown(*Layout_Title::self().get()); }
  std::string Slot(int n) { return Stored(UserData::RangeKey(n)); }
  // Whether a history button shows as pressable: its label and face at full strength.
  bool Pressable(const char* text, const char* face) {
    const auto* label = Editor()->Find(text)->GetComponent<engine::TextMesh>();
    const auto* sprite = Editor()->Find(face)->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(label->color().a == 1.0f, sprite->color().a == 1.0f) << text;
    return label->color().a == 1.0f;
  }
  bool UndoShown() { return Pressable(TitlePaths::kUndoText, TitlePaths::kUndoFace); }
  bool RedoShown() { return Pressable(TitlePaths::kRedoText, TitlePaths::kRedoFace); }
  // A finger needs more than two frames to reach the notice; its hit area, like every control's,
  // ignores presses for a moment after it appears.
  void TapMessage() {
    Frames(3);
    Press(std::string(TitlePaths::kMessage) + "/" + TitlePaths::kMessageTarget);
  }
  void LoadSlot(int n) {
    Press(TitlePaths::kLoadTarget);
    Frames(3);
    Tap(Child("Popup_RangeCopy")->Find(std::to_string(n) + "/ClickTarget"));
    Frames(2);
  }
};

TEST_F(HistoryControlsTest, RedoStepsForwardAndBothButtonsShowWhenTheyCanAct) {
  StartApp();
  // A fresh slot is reset (and saved) when it first opens, which is a change undo could take
  // back; a stored slot opens with nothing to undo.
  Press(TitlePaths::TabTarget(2));
  Press(TitlePaths::TabTarget(1));
  EXPECT_FALSE(UndoShown());
  EXPECT_FALSE(RedoShown());
  const std::string fresh = Slot(1);

  Press("Table/Parent/AA/ClickTarget");
  const std::string painted = Slot(1);
  EXPECT_TRUE(UndoShown());
  EXPECT_FALSE(RedoShown());

  Press(TitlePaths::kUndoTarget);
  EXPECT_TRUE(Slot(1) == fresh);
  EXPECT_FALSE(UndoShown());
  EXPECT_TRUE(RedoShown());

  Press(TitlePaths::kRedoTarget);
  EXPECT_TRUE(Slot(1) == painted);
  EXPECT_TRUE(UndoShown());
  EXPECT_FALSE(RedoShown());
  // Nothing more to redo: a press changes nothing.
  Press(TitlePaths::kRedoTarget);
  EXPECT_TRUE(Slot(1) == painted);

  // A tab switch starts a new history: nothing to undo or redo there.
  Press(TitlePaths::kUndoTarget);
  EXPECT_TRUE(RedoShown());
  Press(TitlePaths::TabTarget(2));
  EXPECT_FALSE(UndoShown());
  EXPECT_FALSE(RedoShown());
}

TEST_F(HistoryControlsTest, ALoadAPasteAndAResetEachSayTheSlotWasReplacedAndATapUndoesIt) {
  StartApp();
  // Slot 2 holds AA raised; slot 1 holds KK raised.
  Press(TitlePaths::TabTarget(2));
  Press("Table/Parent/AA/ClickTarget");
  const std::string slot2 = Slot(2);
  Press(TitlePaths::TabTarget(1));
  Press("Table/Parent/KK/ClickTarget");
  const std::string mine = Slot(1);

  struct Case {
    const char* name;
    void (*change)(HistoryControlsTest&);
    const char* notice;
  };
  const Case cases[] = {
      {"load", [](HistoryControlsTest& t) { t.LoadSlot(2); }, "Slot 1 replaced — Undo"},
      {"paste",
       [](HistoryControlsTest& t) {
         ASSERT_TRUE(t.platform().WriteClipboard("Raise: QQ"));
         engine::KeyInput::EnqueueChord(*engine::KeyChord::Parse("ctrl+v"));
         t.Frames(1);
       },
       "Slot 1 replaced — Undo"},
      {"reset", [](HistoryControlsTest& t) { t.Press(TitlePaths::kResetTarget); }, "Slot 1 reset — Undo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change(*this);
    ASSERT_TRUE(Slot(1) != mine);
    EXPECT_EQ(Message(), c.notice);
    TapMessage();
    EXPECT_TRUE(Slot(1) == mine) << "the tap undid the change";
    EXPECT_EQ(Message(), "") << "and closed the notice";
  }
  EXPECT_TRUE(Slot(2) == slot2);

  // The notice goes on its own after a while.
  Press(TitlePaths::kResetTarget);
  EXPECT_NE(Message(), "");
  Frames(7 * 60);
  EXPECT_EQ(Message(), "");
}

TEST_F(HistoryControlsTest, TheNoticeUndoesOnlyItsOwnChange) {
  StartApp();
  Press("Table/Parent/KK/ClickTarget");
  Press(TitlePaths::kResetTarget);
  const std::string reset = Slot(1);
  // A stroke after the reset: the notice's tap must not take the stroke back instead.
  Press("Table/Parent/AA/ClickTarget");
  const std::string stroked = Slot(1);
  ASSERT_NE(stroked, reset);
  TapMessage();
  EXPECT_TRUE(Slot(1) == stroked);
  EXPECT_EQ(Message(), "");

  // A notice after an error message is plain again: a press on it does nothing.
  Press(TitlePaths::kResetTarget);
  Layout_Title* screen = Layout_Title::self().get();
  EditorMessage::Show(*screen, "Not pasted: something", EditorMessage::Kind::Error);
  EXPECT_FALSE(ActiveSelf(Editor(), std::string(TitlePaths::kMessage) + "/" + TitlePaths::kMessageTarget));
}

TEST_F(HistoryControlsTest, TheNoticeAndRedoSpeakJapanese) {
  ASSERT_TRUE(UserData::SetLocalizeSetting(*store, "Japanese"));
  StartApp();
  EXPECT_EQ(TextOf(Editor(), TitlePaths::kRedoText), "やり直す");
  Press(TitlePaths::kResetTarget);
  EXPECT_EQ(Message(), "スロット1をリセットしました — 元に戻す");
}

}  // namespace
