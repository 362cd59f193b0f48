// The drill screen in the running app (the packaged templates, the real screen change and its
// fade): opening it from the editor and coming back, the deal and its feedback, frequency
// answers, the delay setting, and the editor's mistake map.
#include <gtest/gtest.h>

#include "drill/DrillDeck.h"
#include "drill/DrillStore.h"
#include "editor/DrillPaths.h"
#include "editor/Layout_Drill.h"
#include "editor/MistakeMap.h"
#include "editor/PendingSaves.h"
#include "editor/TitlePaths.h"
#include "engine/input/Key.h"
#include "engine/input/KeyInput.h"
#include "engine/resources/Resources.h"
#include "tests/support/AppFixture.h"

namespace {

// The in-memory store, refusing the drill's record while `refuse` is set, as a full disk would.
class RefusingStore : public engine::MemoryKeyValueStore {
 public:
  engine::Result<void> SetString(std::string_view key, std::string_view value) override {
    if (refuse && key.starts_with("DrillData_")) return engine::Error{"disk full"};
    return MemoryKeyValueStore::SetString(key, value);
  }
  bool refuse = false;
};

class DrillScreenTest : public AppFixture {
 public:
  void Key(const char* chord) {
    const auto parsed = engine::KeyChord::Parse(chord);
    ASSERT_TRUE(parsed) << chord;
    engine::KeyInput::EnqueueChord(*parsed);
    Frames(1);
  }
  engine::Node* Drill() const { return Child("Layout_Drill"); }
  // A slot with mixed, raising and calling hands, pasted into the editor.
  void PaintSlot() {
    ASSERT_TRUE(platform().WriteClipboard("Raise: AA,KK,AKs:0.5,QQ:0.25\nCall: AKs:0.5,QQ:0.5,JJ"));
    Key("ctrl+v");
  }
  void OpenDrill() {
    Key("d");
    Frames(40);
    ASSERT_TRUE(Drill()) << "the drill did not open";
    ASSERT_TRUE(Layout_Drill::Current());
  }
  std::string Hand() const { return TextOf(Drill(), DrillPaths::kHand); }
  // The app on a store that refuses the drill's record when told to, with a slot painted and
  // the drill open on it.
  RefusingStore& OpenDrillOnRefusingStore() {
    auto owned = std::make_unique<RefusingStore>();
    RefusingStore& refusing = *owned;
    store = owned.get();
    engine.SetStore(std::move(owned));
    StartApp();
    PaintSlot();
    OpenDrill();
    return refusing;
  }
};

TEST_F(DrillScreenTest, TheDrillOpensOnTheSlotInUseAndBackKeepsTheEditorAsItWas) {
  StartApp();
  Tap(Editor()->Find(TitlePaths::TabTarget(2)));
  PaintSlot();
  Tap(Editor()->Find("UI/Call/50/ClickTarget"));
  Tap(Editor()->Find("Table/Parent/99/ClickTarget"));
  const std::string painted = Stored(UserData::RangeKey(2));

  // A second press while the screen is fading starts nothing more.
  Key("d");
  Tap(Editor()->Find(TitlePaths::kDrillTarget));
  Frames(40);
  ASSERT_TRUE(Drill());
  size_t layouts = 0;
  for (size_t i = 0; i < L4_LayoutController::TF()->childCount(); ++i)
    layouts += !L4_LayoutController::TF()->child(i)->isDestroyed();
  EXPECT_EQ(layouts, 1u);
  EXPECT_EQ(TextOf(Drill(), DrillPaths::kTitle), "Drill · Slot 2");
  EXPECT_EQ(Layout_Drill::Current()->slot(), 2);

  const int32_t dealtLast = Layout_Drill::Current()->deal()->hand;
  Tap(Drill()->Find(DrillPaths::kBackTarget));
  Frames(40);
  ASSERT_TRUE(Editor());
  EXPECT_FALSE(Drill());
  EXPECT_TRUE(ActiveSelf(Editor(), TitlePaths::TabSelected(2)));
  EXPECT_EQ(TextOf(Editor(), TitlePaths::MixText("Call")), "50");
  EXPECT_EQ(Stored(UserData::RangeKey(2)), painted);
  // The undo history came back with the screen: Undo takes back the stroke on 99.
  Tap(Editor()->Find(TitlePaths::kUndoTarget));
  EXPECT_NE(Stored(UserData::RangeKey(2)), painted);

  // Coming back does not deal the last hand again at once; Escape goes back too.
  OpenDrill();
  EXPECT_NE(Layout_Drill::Current()->deal()->hand, dealtLast);
  Key("escape");
  Frames(40);
  EXPECT_TRUE(Editor());
}

TEST_F(DrillScreenTest, ADealShowsItsCardsAndAnAnswerItsFeedbackAtOnce) {
  StartApp();
  PaintSlot();
  OpenDrill();
  Layout_Drill& drill = *Layout_Drill::Current();
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(drill.deal());
    const DrillDeck::Deal deal = *drill.deal();
    const std::string hand = HandChart::HandAt(deal.hand / 13, deal.hand % 13);
    EXPECT_EQ(Hand(), hand);
    const std::string combo = DrillDeck::ComboName(hand, deal.combo);
    const auto* first = Drill()->Find(DrillPaths::kFirstCard)->GetComponent<engine::SpriteRenderer>();
    const auto* second = Drill()->Find(DrillPaths::kSecondCard)->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(first->sprite(), engine::Resources::LoadSprite("CommonImage/CardImage/" + combo.substr(0, 2)));
    EXPECT_EQ(second->sprite(), engine::Resources::LoadSprite("CommonImage/CardImage/" + combo.substr(2, 2)));
    // The number shows exactly for a mixed combo.
    EXPECT_EQ(ActiveSelf(Drill(), DrillPaths::kNumber), deal.mixed);
    if (deal.mixed) {
      EXPECT_EQ(TextOf(Drill(), DrillPaths::kNumberText), std::to_string(deal.number));
    }
    EXPECT_FALSE(ActiveSelf(Drill(), DrillPaths::kFeedback));

    // Taps alternate between the right answer and a wrong one.
    const DrillAction answer =
        i % 2 ? deal.expected : (deal.expected == DrillAction::Fold ? DrillAction::Raise : DrillAction::Fold);
    Tap(Drill()->Find(DrillPaths::AnswerTarget(DrillRules::Name(answer))));
    EXPECT_TRUE(drill.showingFeedback());
    EXPECT_TRUE(ActiveSelf(Drill(), DrillPaths::kFeedback));
    EXPECT_TRUE(ActiveSelf(Drill(), DrillPaths::kNext));
    EXPECT_EQ(TextOf(Drill(), DrillPaths::kVerdict), i % 2 ? "Right" : "Wrong");
    EXPECT_EQ(drill.runTotal(), i + 1);
    EXPECT_EQ(drill.runRight(), (i + 1) / 2);
    EXPECT_EQ(drill.streak(), i % 2);
    // Saved with the answer.
    EXPECT_EQ(DrillRecord::Parse(Stored("DrillData_1"))->clock, i + 1);
    EXPECT_NE(TextOf(Drill(), DrillPaths::kScore)
                  .find("Right " + std::to_string((i + 1) / 2) + " / " + std::to_string(i + 1)),
              std::string::npos);

    // Next: the next deal is on screen in the same call, before another frame is drawn.
    drill.Next();
    EXPECT_FALSE(drill.showingFeedback());
    EXPECT_FALSE(ActiveSelf(Drill(), DrillPaths::kFeedback));
    ASSERT_TRUE(drill.deal());
    EXPECT_NE(drill.deal()->hand, deal.hand) << "the same hand twice in a row";
    EXPECT_EQ(Hand(), HandChart::HandAt(drill.deal()->hand / 13, drill.deal()->hand % 13));
    Frames(1);
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(DrillScreenTest, FrequencyAnswersAndTheNextDealAfterADelay) {
  StartApp();
  PaintSlot();
  OpenDrill();
  Layout_Drill& drill = *Layout_Drill::Current();
  Tap(Drill()->Find(DrillPaths::kModeTarget));
  EXPECT_EQ(DrillStore::GetAnswerMode(*store), DrillStore::AnswerMode::Frequency);
  EXPECT_EQ(TextOf(Drill(), DrillPaths::kModeText), "Answers: by frequency");
  EXPECT_TRUE(ActiveSelf(Drill(), DrillPaths::kShares));
  EXPECT_FALSE(ActiveSelf(Drill(), DrillPaths::kNumber));

  // The shares give way so they never pass 100 %.
  Tap(Drill()->Find(DrillPaths::ShareTarget("Raise", "75")));
  Tap(Drill()->Find(DrillPaths::ShareTarget("Call", "50")));
  EXPECT_TRUE(ActiveSelf(Drill(), DrillPaths::ShareSelected("Raise", "50")));
  EXPECT_TRUE(ActiveSelf(Drill(), DrillPaths::ShareSelected("Call", "50")));
  EXPECT_EQ(TextOf(Drill(), DrillPaths::kShareFold), "Fold 0 %");
  const DrillMix mix = drill.deal()->mix;
  Tap(Drill()->Find(DrillPaths::kShareAnswerTarget));
  ASSERT_TRUE(drill.showingFeedback());
  EXPECT_EQ(TextOf(Drill(), DrillPaths::kVerdict),
            DrillRules::FrequencyRight(mix, 0.5f, 0.5f) ? "Right" : "Wrong");

  // With a delay of 2 s the next deal comes on its own.
  Tap(Drill()->Find(DrillPaths::kDelayTarget));
  Frames(5);
  Tap(Drill()->Find(DrillPaths::kDelayTarget));
  EXPECT_EQ(DrillStore::GetNextDelay(*store), 2);
  EXPECT_EQ(TextOf(Drill(), DrillPaths::kDelayText), "Next deal: after 2 s");
  Key("enter");
  ASSERT_FALSE(drill.showingFeedback());
  Key("r");  // all Raise
  ASSERT_TRUE(drill.showingFeedback());
  Frames(100);
  EXPECT_TRUE(drill.showingFeedback());
  Frames(30);
  EXPECT_FALSE(drill.showingFeedback());
}

TEST_F(DrillScreenTest, TheDrillSpeaksJapanese) {
  ASSERT_TRUE(UserData::SetLocalizeSetting(*store, "Japanese"));
  StartApp();
  PaintSlot();
  OpenDrill();
  EXPECT_EQ(TextOf(Drill(), DrillPaths::kTitle), "ドリル · スロット1");
  EXPECT_EQ(TextOf(Drill(), DrillPaths::AnswerText("Raise")), "レイズ");
  EXPECT_EQ(TextOf(Drill(), DrillPaths::kModeText), "回答: 数字で");
  Key("f");
  const std::string verdict = TextOf(Drill(), DrillPaths::kVerdict);
  EXPECT_TRUE(verdict == "正解" || verdict == "不正解") << verdict;
  EXPECT_EQ(TextOf(Drill(), DrillPaths::kNextText), "次へ");
}

TEST_F(DrillScreenTest, TheMistakeMapColoursCellsByTheShareOfWrongAnswers) {
  StartApp();
  PaintSlot();
  // AA answered wrong three times in four, KK always right, JJ never.
  DrillDeck deck;
  const OutOfRangeMap flags = Layout_Title::CopyOutOfRange();
  deck.Build(Layout_Title::CopyRange(), &flags);
  DrillRecord record;
  deck.Reconcile(record);
  for (bool right : {false, false, true, false}) record.Answer(DrillDeck::HandIndex("AA"), right);
  record.Answer(DrillDeck::HandIndex("KK"), true);
  ASSERT_TRUE(DrillStore::Save(*store, 1, record));

  const auto overlay = [this](const char* hand) {
    return Editor()->Find(std::string("Table/Parent/") + hand + "/Mistake");
  };
  EXPECT_FALSE(overlay("AA")->activeSelf());
  EXPECT_FALSE(ActiveSelf(Editor(), MistakeMap::kLegend));
  Tap(Editor()->Find(MistakeMap::kToggleTarget));
  EXPECT_TRUE(ActiveSelf(Editor(), MistakeMap::kLegend));
  EXPECT_TRUE(ActiveSelf(Editor(), MistakeMap::kToggleSelected));
  const auto colour = [&](const char* hand) {
    return overlay(hand)->GetComponent<engine::SpriteRenderer>()->color();
  };
  EXPECT_TRUE(overlay("AA")->activeSelf());
  EXPECT_EQ(colour("AA"), MistakeMap::ColourFor(0.75));
  EXPECT_EQ(colour("KK"), MistakeMap::ColourFor(0.0));
  EXPECT_EQ(colour("JJ"), MistakeMap::ColourFor(std::nullopt));
  EXPECT_NE(MistakeMap::ColourFor(0.75), MistakeMap::ColourFor(0.0));
  // Repainting AA makes it a new question: it shows as never answered.
  Tap(Editor()->Find("UI/Raise/100/ClickTarget"));
  Tap(Editor()->Find("Table/Parent/AA/ClickTarget"));
  Tap(Editor()->Find("Table/Parent/AKs/ClickTarget"));
  Frames(2);
  EXPECT_EQ(colour("AKs"), MistakeMap::ColourFor(std::nullopt));
  // Another slot has no answers; the toggle stays on.
  Tap(Editor()->Find(TitlePaths::TabTarget(3)));
  EXPECT_EQ(colour("KK"), MistakeMap::ColourFor(std::nullopt));
  Tap(Editor()->Find(TitlePaths::TabTarget(1)));
  EXPECT_EQ(colour("KK"), MistakeMap::ColourFor(0.0));
  Tap(Editor()->Find(MistakeMap::kToggleTarget));
  EXPECT_FALSE(overlay("KK")->activeSelf());
  EXPECT_FALSE(ActiveSelf(Editor(), MistakeMap::kLegend));
  EXPECT_EQ(TextOf(Editor(), MistakeMap::kToggleText), "Mistakes");
}

TEST_F(DrillScreenTest, ARefusedSaveSaysSoAndIsTriedAgainWithTheNextAnswerAndOnLeaving) {
  RefusingStore& refusing = OpenDrillOnRefusingStore();
  Layout_Drill& drill = *Layout_Drill::Current();
  refusing.refuse = true;
  Key("r");
  EXPECT_NE(TextOf(Drill(), DrillPaths::kNotice).find("Not saved"), std::string::npos);
  EXPECT_EQ(errors.back(), "drill: the record of slot 1 could not be saved: disk full");
  EXPECT_EQ(DrillRecord::Parse(Stored("DrillData_1"))->clock, 0);
  refusing.refuse = false;
  Key("enter");
  Key("c");
  EXPECT_EQ(DrillRecord::Parse(Stored("DrillData_1"))->clock, 2);
  EXPECT_EQ(TextOf(Drill(), DrillPaths::kNotice), "");
  EXPECT_EQ(drill.runTotal(), 2);

  refusing.refuse = true;
  Key("enter");
  Key("f");
  EXPECT_EQ(DrillRecord::Parse(Stored("DrillData_1"))->clock, 2);
  refusing.refuse = false;
  Key("escape");
  Frames(40);
  ASSERT_TRUE(Editor());
  EXPECT_EQ(DrillRecord::Parse(Stored("DrillData_1"))->clock, 3);
}

// An answer the store refused and the drill could not save on leaving either is kept: a drill
// opened again on the slot goes on from it, and quitting makes a last try that fails, naming the
// drill record, while the store still refuses, and saves it once the store takes it.
TEST_F(DrillScreenTest, ARefusedAnswerIsKeptForTheNextDrillAndTriedAgainAtQuit) {
  RefusingStore& refusing = OpenDrillOnRefusingStore();
  refusing.refuse = true;
  Key("r");
  Key("escape");
  Frames(40);
  ASSERT_TRUE(Editor());
  EXPECT_EQ(DrillRecord::Parse(Stored("DrillData_1"))->clock, 0);

  OpenDrill();
  EXPECT_EQ(Layout_Drill::Current()->record().clock, 1) << "the refused answer is part of the record";
  Key("escape");
  Frames(40);
  ASSERT_TRUE(Editor());

  const engine::Result<void> refused = PendingSaves::SaveBeforeExit(*store);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("drill record of slot 1"), std::string::npos) << refused.error();
  EXPECT_NE(refused.error().find("disk full"), std::string::npos) << refused.error();
  EXPECT_EQ(refused.error().find("changes to slot"), std::string::npos) << "the slots were saved";

  refusing.refuse = false;
  EXPECT_TRUE(PendingSaves::SaveBeforeExit(*store));
  EXPECT_EQ(DrillRecord::Parse(Stored("DrillData_1"))->clock, 1);
  EXPECT_EQ(PendingSaves::FindDrillRecord(1), nullptr);
}

}  // namespace
