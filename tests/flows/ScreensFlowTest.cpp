// The app on screens of several shapes: the metrics start-up chose, and screenshots of the
// editor and both popups compared with reference pictures (the screenshots stay in the test's
// build folder for a person to look at).
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/flows/FlowFixture.h"
#include "tests/support/PictureDifference.h"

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

using testsupport::PictureDifference;

// The editor with all three actions and an out-of-range hand painted, both popups, in English and
// Japanese, at 1280 x 720, each compared with its picture in tests/flows/reference: a layout
// that moved, a label that went missing, a colour that changed or a popup that did not open all
// show as more differing pixels than the allowance (a tenth of a percent). Set
// RB_UPDATE_REFERENCES=1 to write the references anew from this run, after looking at them.
TEST_F(ScreensFlowTest, ScreenshotsOfTheEditorAndThePopupsMatchTheirReferences) {
  const std::string tag = "-1280x720.png";
  // A little painting first, so the chart shows all three actions and an out-of-range hand.
  Run({"wait 40", "tap Raise/75/ClickTarget", "tap Call/25/ClickTarget",
       "drag Table/Parent/AA/ClickTarget Table/Parent/KK/ClickTarget Table/Parent/QQ/ClickTarget "
       "Table/Parent/AKs/ClickTarget",
       "tap Raise/25/ClickTarget", "tap Call/50/ClickTarget",
       "drag Table/Parent/JJ/ClickTarget Table/Parent/AQs/ClickTarget Table/Parent/KQs/ClickTarget",
       "tap Suit/s/ClickTarget", "tap Call/100/ClickTarget",
       "drag Table/Parent/AKo/ClickTarget Table/Parent/A5s/ClickTarget Table/Parent/76s/ClickTarget",
       "tap OutOfRange/Button/ClickTarget", "drag Table/Parent/72o/ClickTarget Table/Parent/32o/ClickTarget",
       "wait 2", "screenshot " + ScreenPath("editor-en" + tag), "tap Load/ClickTarget", "wait 3",
       "screenshot " + ScreenPath("rangecopy-en" + tag), "tap Popup_RangeCopy/Close/ClickTarget",
       "tap Setting/ClickTarget", "wait 3", "screenshot " + ScreenPath("setting-en" + tag),
       "tap Language/Japanese/ClickTarget", "wait 3", "screenshot " + ScreenPath("setting-ja" + tag),
       "tap ButtonBack/ClickTarget", "wait 3", "screenshot " + ScreenPath("editor-ja" + tag),
       // Load's click locks for a second after the first.
       "wait 1s", "tap Load/ClickTarget", "wait 3", "screenshot " + ScreenPath("rangecopy-ja" + tag),
       "quit"});
  const std::filesystem::path references = RB_FLOW_REFERENCES;
  const bool update = std::getenv("RB_UPDATE_REFERENCES") != nullptr;
  for (const char* name :
       {"editor-en", "rangecopy-en", "setting-en", "setting-ja", "editor-ja", "rangecopy-ja"}) {
    SCOPED_TRACE(name);
    const std::string shotPath = ScreenPath(name + tag);
    const std::filesystem::path referencePath = references / (name + tag);
    if (update) {
      std::filesystem::copy_file(shotPath, referencePath, std::filesystem::copy_options::overwrite_existing);
      continue;
    }
    const auto shot = testsupport::ReadPng(shotPath);
    const auto reference = testsupport::ReadPng(referencePath);
    ASSERT_TRUE(shot) << shot.error();
    ASSERT_TRUE(reference) << reference.error();
    ASSERT_EQ((*shot)->width, (*reference)->width);
    ASSERT_EQ((*shot)->height, (*reference)->height);
    // A development build draws its frame counter in a corner, a few hundred pixels, which the
    // allowance takes in.
    EXPECT_LE(PictureDifference::DifferingPixels(**shot, **reference), PictureDifference::Allowance(**shot))
        << shotPath << " differs from " << referencePath.string()
        << "; when the change is meant, look at the new pictures and write them as the references with "
           "RB_UPDATE_REFERENCES=1 ctest -R test_flows.ScreensFlowTest";
  }
}

}  // namespace
