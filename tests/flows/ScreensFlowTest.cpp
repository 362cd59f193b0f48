// The app on screens of several shapes: the metrics start-up chose, and screenshots of the
// editor and both popups that stay in the test's build folder for a person to look at.
#include <string>
#include <vector>

#include "tests/flows/FlowFixture.h"

namespace {

class ScreensFlowTest : public FlowFixture {};

TEST_F(ScreensFlowTest, StartUpChoosesTheBaseSizeAndRootScaleByTheScreensShape) {
  struct Case {
    const char* size;
    const char* line;
  };
  const Case cases[] = {
      {"2400x1080", "screen 2400x1080, base size 1280x720, root scale 1"},
      {"1920x1080", "screen 1920x1080, base size 1280x720, root scale 1"},
      {"1600x1200", "screen 1600x1200, base size 960x720, root scale 0.75"},
      {"2160x1440", "screen 2160x1440, base size 1280x720, root scale 0.84375"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const Result result = Run({"wait 2", "quit"}, {.size = c.size});
    EXPECT_NE(result.err.find(c.line), std::string::npos) << result.err;
  }
}

// Each screenshot must be the screen's size and show a real picture: a blank or one-colour
// frame (a missing template, a black-out that never lifted) has a handful of colours, the
// editor with its labels has thousands.
TEST_F(ScreensFlowTest, ScreenshotsOfTheEditorAndThePopups) {
  struct Size {
    const char* text;
    int width;
    int height;
  };
  const Size sizes[] = {{"1280x720", 1280, 720}, {"2400x1080", 2400, 1080}, {"1600x1200", 1600, 1200}};
  for (const Size& size : sizes) {
    SCOPED_TRACE(size.text);
    const std::string tag = std::string("-") + size.text + ".png";
    std::filesystem::remove_all(dataDir);
    // A little painting first, so the chart shows all three actions and an out-of-range hand.
    Run({"wait 40", "tap Raise/75/ClickTarget", "tap Call/25/ClickTarget",
         "drag Table/Parent/AA/ClickTarget Table/Parent/KK/ClickTarget Table/Parent/QQ/ClickTarget "
         "Table/Parent/AKs/ClickTarget",
         "tap Raise/25/ClickTarget", "tap Call/50/ClickTarget",
         "drag Table/Parent/JJ/ClickTarget Table/Parent/AQs/ClickTarget Table/Parent/KQs/ClickTarget",
         "tap Suit/s/ClickTarget", "tap Call/100/ClickTarget",
         "drag Table/Parent/AKo/ClickTarget Table/Parent/A5s/ClickTarget Table/Parent/76s/ClickTarget",
         "tap OutOfRange/Button/ClickTarget",
         "drag Table/Parent/72o/ClickTarget Table/Parent/32o/ClickTarget", "wait 2",
         "screenshot " + ScreenPath("editor-en" + tag), "tap Load/ClickTarget", "wait 3",
         "screenshot " + ScreenPath("rangecopy-en" + tag), "tap Popup_RangeCopy/Close/ClickTarget",
         "tap Setting/ClickTarget", "wait 3", "screenshot " + ScreenPath("setting-en" + tag),
         "tap Language/Japanese/ClickTarget", "wait 3", "screenshot " + ScreenPath("setting-ja" + tag),
         "tap ButtonBack/ClickTarget", "wait 3", "screenshot " + ScreenPath("editor-ja" + tag),
         // Load's click locks for a second after the first.
         "wait 1s", "tap Load/ClickTarget", "wait 3", "screenshot " + ScreenPath("rangecopy-ja" + tag),
         "quit"},
        {.size = size.text});
    for (const char* name :
         {"editor-en", "rangecopy-en", "setting-en", "setting-ja", "editor-ja", "rangecopy-ja"}) {
      SCOPED_TRACE(name);
      const auto picture = Look(ScreenPath(name + tag));
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->width, size.width);
      EXPECT_EQ(picture->height, size.height);
      EXPECT_GT(picture->colours, 500u);
    }
    // A popup dims the editor behind it; a popup that failed to open would leave the editor's
    // own brightness.
    for (const char* language : {"-en", "-ja"}) {
      SCOPED_TRACE(language);
      const double editor = Look(ScreenPath("editor" + std::string(language) + tag))->meanLuma;
      for (const char* popup : {"rangecopy", "setting"}) {
        EXPECT_LT(Look(ScreenPath(popup + std::string(language) + tag))->meanLuma, editor * 0.8) << popup;
      }
    }
  }
}

}  // namespace
