#include <algorithm>
#include <string>

#include "engine/core/Node.h"
#include "engine/render/TextMesh.h"
#include "popups/Popup_Setting.h"
#include "tests/popups/PopupFixture.h"

namespace {

class Popup_SettingTest : public PopupFixture {
 public:
  // What the popup and the editor show for one language.
  void ExpectShows(engine::Node* popup, const std::string& language) {
    const bool english = language == "English";
    EXPECT_EQ(ActiveSelf(popup, "Language/English/Selected"), english);
    EXPECT_EQ(ActiveSelf(popup, "Language/English/ClickTarget"), !english);
    EXPECT_EQ(ActiveSelf(popup, "Language/Japanese/Selected"), !english);
    EXPECT_EQ(ActiveSelf(popup, "Language/Japanese/ClickTarget"), english);
    EXPECT_EQ(TextOf(popup, "Title"), english ? "Settings" : "設定");
    EXPECT_EQ(TextOf(popup, "Language/Title"), english ? "Language" : "言語");
    EXPECT_EQ(ActiveSelf(popup, "QuendrixBanner/QuendrixBanner"), !english);
    EXPECT_EQ(ActiveSelf(popup, "QuendrixBanner/QuendrixBanner_en"), english);
    EXPECT_EQ(TextOf(Editor(), "Reset/Text"), english ? "Reset" : "リセット");
    EXPECT_EQ(TextOf(Editor(), "UI/Undo/Text"), english ? "Undo" : "1つ戻す");
    EXPECT_EQ(TextOf(Editor(), "UI/OutOfRange/Button/Text"), english ? "Out of\nrange" : "レンジ外");
    EXPECT_EQ(TextOf(Editor(), "Load/Text"), english ? "Load range" : "レンジ読み込み");
    EXPECT_EQ(TextOf(Editor(), "Title"), english ? "Range Brush" : "レンジブラシ");
    EXPECT_EQ(TextOf(Editor(), "UI/Call/Param/Label"), english ? "Call %" : "コール %");
    EXPECT_EQ(TextOf(Editor(), "UI/Legend/Fold"), english ? "Fold" : "フォールド");
    if (!english) {
      // Nothing on either screen stays English: every text with Latin letters is a hand name
      // or the English button's own label, which names its language in that language.
      for (engine::Node* root : {Editor(), popup}) ExpectNoEnglish(*root);
    }
  }

  static void ExpectNoEnglish(engine::Node& node) {
    if (!node.activeSelf()) return;
    if (auto* text = node.GetComponent<engine::TextMesh>()) {
      const bool latin = std::any_of(text->text().begin(), text->text().end(),
                                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
      const bool allowed = node.name() == "HandName" || node.Path().ends_with("Language/English/Label");
      EXPECT_FALSE(latin && !allowed) << node.Path() << ": " << text->text();
    }
    for (size_t i = 0; i < node.childCount(); ++i) ExpectNoEnglish(*node.child(i));
  }
};

TEST_F(Popup_SettingTest, SwitchingLanguageRelabelsPopupBannerAndEditorAtOnce) {
  ASSERT_TRUE(UserData::SetLocalizeSetting(engine::Engine::Current().store(), "Japanese"));
  StartApp();
  engine::Node* popup = Open("Popup_Setting");
  ASSERT_TRUE(popup);
  ExpectShows(popup, "Japanese");

  // The chosen language's button has no live hit area: a tap there hits the backdrop.
  TapAt(popup->Find("Language/Japanese/Selected")->transform().position());
  EXPECT_EQ(Stored("LocalizeSetting"), "Japanese");

  Tap(popup->Find("Language/English/ClickTarget"));
  EXPECT_EQ(Stored("LocalizeSetting"), "English");
  EXPECT_EQ(Child("Popup_Setting"), popup) << "the popup stays open";
  ExpectShows(popup, "English");

  Tap(popup->Find("Language/Japanese/ClickTarget"));
  EXPECT_EQ(Stored("LocalizeSetting"), "Japanese");
  ExpectShows(popup, "Japanese");
}

TEST_F(Popup_SettingTest, BackClosesAndKeepsTheChoiceForTheNextStart) {
  ASSERT_TRUE(UserData::SetLocalizeSetting(engine::Engine::Current().store(), "Japanese"));
  StartApp();
  engine::Node* popup = Open("Popup_Setting");
  Tap(popup->Find("Language/English/ClickTarget"));
  Tap(popup->Find("ButtonBack/ClickTarget"));
  EXPECT_FALSE(Child("Popup_Setting"));
  EXPECT_EQ(TextOf(Editor(), "Reset/Text"), "Reset");
  EXPECT_EQ(Stored("LocalizeSetting"), "English");
}

TEST_F(Popup_SettingTest, OpeningAndClosingLeavesTheEditorAsItWas) {
  StartApp();
  const std::string range = Stored("RangeData_1");
  const size_t history = Layout_Title::paramHistory().size();
  Tap(Open("Popup_Setting")->Find("ButtonBack/ClickTarget"));
  EXPECT_FALSE(Child("Popup_Setting"));
  EXPECT_EQ(Stored("RangeData_1"), range);
  EXPECT_EQ(Layout_Title::paramHistory().size(), history);
  EXPECT_TRUE(Editor()->activeInHierarchy());
}

// An unexpected stored value is neither language: no highlight, both buttons react, and the
// texts fall back to Japanese in the popup (only "English" switches it) and English in the
// editor (only "Japanese" switches that), as each screen's own rule says.
TEST_F(Popup_SettingTest, AnUnexpectedStoredLanguageHighlightsNeither) {
  StartApp();
  ASSERT_TRUE(UserData::SetLocalizeSetting(engine::Engine::Current().store(), "Klingon"));
  engine::Node* popup = Open("Popup_Setting");
  EXPECT_FALSE(ActiveSelf(popup, "Language/English/Selected"));
  EXPECT_FALSE(ActiveSelf(popup, "Language/Japanese/Selected"));
  EXPECT_TRUE(ActiveSelf(popup, "Language/English/ClickTarget"));
  EXPECT_TRUE(ActiveSelf(popup, "Language/Japanese/ClickTarget"));
  EXPECT_EQ(TextOf(popup, "Title"), "設定");
  EXPECT_EQ(TextOf(Editor(), "Reset/Text"), "Reset");
  EXPECT_TRUE(ActiveSelf(popup, "QuendrixBanner/QuendrixBanner_en"));
}

}  // namespace
