#include <algorithm>
#include <string>

#include "engine/resources/Resources.h"
#include "tests/popups/PopupFixture.h"

namespace {

class NamingRuleTest : public PopupFixture {};

// A popup that nobody registered, opened over the editor, is found by the naming rule in the
// editor's own folder (Layout/Title/<name>), with the warning that says so.
TEST_F(NamingRuleTest, AnUnregisteredPopupLoadsFromTheLayoutsFolderWithAWarning) {
  StartApp();
  engine::Resources::SetRoot(RB_POPUP_FIXTURES);
  engine::Node* popup = Open("Popup_Note");
  ASSERT_TRUE(popup);
  EXPECT_EQ(TextOf(popup, "Text"), "note");
  EXPECT_EQ(popup->transform().localPosition().z, -1000.0f);
  const auto warnings = Logged(engine::LogLevel::Warning);
  EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                      "Popup_Noteは L4_Asset に Add されていません。命名規則によるロードをします。"),
            warnings.end());
}

}  // namespace
