/*
 * Drives layout changes and popup opening through the static calls of L4_LayoutController, against
 * template files in a fixture folder. The fixture builds a controller node and an overlay node in
 * a fresh engine, and frames are stepped by hand because a layout change spans many of them while
 * a popup opens inside its call. The layout and popup components in the templates write their
 * callbacks into one shared record, which tests compare as a whole with the expected list. Both
 * roots must be initialized before the first change is asked for.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/resources/Resources.h"
#include "frame/L4_LayoutBase.h"
#include "frame/L4_LayoutController.h"
#include "frame/L4_PopupBase.h"
#include "frame/L4_SystemLayout.h"
#include "l4/services/L4_Asset.h"
#include "tests/frame/FrameFixture.h"

using namespace engine;

namespace {

// What the fixture layouts and popups saw when the controller called them.
struct Calls {
  // Kept in call order and compared as a whole, so a missing, repeated or misplaced callback fails
  // a test.
  std::vector<std::string> events;
};
// The record belongs to the current engine, so a new engine starts with an empty one and no test
// sees another's events.
Calls& Record() { return Engine::Current().Statics<Calls>(); }

class FrameTestLayout : public ComponentT<FrameTestLayout, L4_LayoutBase> {
 public:
  void OnActiveLayout() override {
    // The name the controller still holds while the new layout builds itself.
    Record().events.push_back(node().name() + ".OnActiveLayout while \"" +
                              L4_LayoutController::activeLayoutName() + "\"");
  }
};

class FrameTestPopup : public ComponentT<FrameTestPopup, L4_PopupBase> {
 public:
  void OnActivePopup() override { Record().events.push_back(node().name() + ".OnActivePopup"); }
};

struct ControllerFixture : FrameFixture {
  // These initializers run after the base has built the engine and before the constructor body,
  // which adds the components.
  Node* controllerNode = engine.scene().CreateRoot("L4_LayoutController");
  Node* overlayNode = engine.scene().CreateRoot("L4_SystemLayout");

  // Component types are registered and the resource root is set before any template is loaded,
  // since the templates name these types. Passing false leaves out the overlay's frame counter.
  ControllerFixture() {
    ComponentRegistry::Register<FrameTestLayout>("FrameTestLayout");
    ComponentRegistry::Register<FrameTestPopup>("FrameTestPopup");
    Resources::SetRoot(RB_FRAME_FIXTURES);
    controllerNode->AddComponent<L4_LayoutController>()->Initialize();
    overlayNode->AddComponent<L4_SystemLayout>()->Initialize(false);
    L4_Asset::Add("Layout_Title", L4_Asset::AssetType::Resources, "Layout/Title");
    // Layout_Other is left unregistered: it is found by the naming rule.
  }

  Node* Sheet() const { return overlayNode->Find("BlackOut"); }
  std::vector<std::string>& Events() { return Record().events; }

  // Runs a layout change to its end: black-out, swap, fade back in.
  void ChangeAndSettle(const std::string& name) {
    L4_LayoutController::ChangeLayout(name);
    // Forty frames are about 0.67 s, enough for two fades of 0.2 s and the black frame between
    // them. The assertion below leaves only this helper when it fails; the calling test runs on.
    Frames(40);
    ASSERT_FALSE(Sheet()->activeSelf());
  }
};

TEST_F(ControllerFixture, InitializeEmptiesTheControllerNode) {
  // The fixture has already initialized its own controller, so this also shows that the latest
  // Initialize decides what TF returns.
  Node* other = engine.scene().CreateRoot("Other");
  auto* controller = other->AddComponent<L4_LayoutController>();
  other->AddChild("DesignTimeA");
  other->AddChild("DesignTimeB");
  controller->Initialize();
  // The children are counted after a full frame, so their removal need not be finished when
  // Initialize returns.
  Frames(1);
  EXPECT_EQ(other->childCount(), 0u);
  EXPECT_EQ(L4_LayoutController::TF(), other);
}

TEST_F(ControllerFixture, FirstChangeLayoutShowsTheLayoutBehindTheBlackOut) {
  int shownAt = -1;
  L4_LayoutController::ChangeLayout("Layout_Title");
  for (int frame = 1; frame <= 40; ++frame) {
    // Sampled before the step, so that the sheet is known to be up on both sides of the frame in
    // which the layout appears.
    const bool blackBefore = Sheet()->activeSelf();
    Frames(1);
    if (shownAt < 0 && controllerNode->childCount() > 0) {
      shownAt = frame;
      // The swap happens while the screen is covered.
      EXPECT_TRUE(blackBefore);
      EXPECT_TRUE(Sheet()->activeSelf());
    }
  }
  // At 60 frames a second, 0.2 s is 12 frames, and the black frame makes 13. A layout that never
  // appeared leaves -1 and fails here too.
  ASSERT_GE(shownAt, 13);  // not before 0.2 s of fading and a frame of full black

  ASSERT_EQ(controllerNode->childCount(), 1u);
  Node* layout = controllerNode->child(0);
  EXPECT_EQ(layout->name(), "Layout_Title");
  EXPECT_NE(layout->Find("Content"), nullptr);
  EXPECT_EQ(layout->transform().localPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(layout->transform().localScale(), (Vec3{1, 1, 1}));
  // The empty name shows that the controller takes over the new name only after OnActiveLayout has
  // returned.
  EXPECT_EQ(Events(), (std::vector<std::string>{"Layout_Title.OnActiveLayout while \"\""}));
  EXPECT_EQ(L4_LayoutController::activeLayoutName(), "Layout_Title");
  EXPECT_FALSE(Sheet()->activeSelf());
  EXPECT_TRUE(Logged(LogLevel::Warning).empty());
}

TEST_F(ControllerFixture, PopupOpensInFrontAtOnceAndClosingLeavesTheLayoutAsItWas) {
  ChangeAndSettle("Layout_Title");
  // A Ref turns false once its node is destroyed, so it can be checked later where a plain pointer
  // would dangle.
  Ref<Node> layout = controllerNode->child(0);
  Events().clear();

  L4_LayoutController::OpenPopup("Popup_Test");
  // No fade: the popup is there inside the call.
  EXPECT_FALSE(Sheet()->activeSelf());
  ASSERT_EQ(controllerNode->childCount(), 2u);
  Node* popup = controllerNode->child(1);
  EXPECT_EQ(popup->name(), "Popup_Test");
  // Smaller z is nearer the viewer, so -1000 puts the popup in front of the layout at 0.
  EXPECT_EQ(popup->transform().localPosition(), (Vec3{0, 0, -1000}));
  EXPECT_EQ(popup->transform().localScale(), (Vec3{1, 1, 1}));
  EXPECT_EQ(Events(), (std::vector<std::string>{"Popup_Test.OnActivePopup"}));

  popup->GetComponent<L4_PopupBase>()->ClosePopup();
  Frames(1);
  EXPECT_FALSE(Sheet()->activeSelf());
  ASSERT_EQ(controllerNode->childCount(), 1u);
  EXPECT_EQ(controllerNode->child(0), layout.get());
  EXPECT_EQ(Events(), (std::vector<std::string>{"Popup_Test.OnActivePopup"}));
  EXPECT_EQ(L4_LayoutController::activeLayoutName(), "Layout_Title");
}

// The template is read when the change is asked for, while the screen fades out, so the frame
// after the black-out only builds the layout: a template that leaves the disk once the fade has
// begun still shows.
TEST_F(ControllerFixture, TheNewLayoutsTemplateIsReadWhileTheScreenFadesOut) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path root = fs::temp_directory_path() / ("rb-frame-readahead-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::copy(RB_FRAME_FIXTURES, root, fs::copy_options::recursive);
  Resources::SetRoot(root.string());
  // Errors are compared with this snapshot, so only those logged by the change itself count.
  const std::vector<std::string> errorsBefore = Logged(LogLevel::Error);
  L4_LayoutController::ChangeLayout("Layout_Title");
  Frames(1);
  ASSERT_TRUE(Sheet()->activeSelf());
  EXPECT_EQ(controllerNode->childCount(), 0u);
  // Only one frame of the fade has passed, so the layout built later cannot come from the disk.
  fs::remove_all(root);
  Frames(40);
  ASSERT_EQ(controllerNode->childCount(), 1u);
  EXPECT_EQ(controllerNode->child(0)->name(), "Layout_Title");
  EXPECT_EQ(Logged(LogLevel::Error), errorsBefore);
}

TEST_F(ControllerFixture, ChangeLayoutDestroysTheOldLayoutWithItsOpenPopups) {
  ChangeAndSettle("Layout_Title");
  Ref<Node> oldLayout = controllerNode->child(0);
  L4_LayoutController::OpenPopup("Popup_Test");
  // Opening the same name twice gives two separate nodes, children 1 and 2, and the change must
  // destroy both.
  L4_LayoutController::OpenPopup("Popup_Test");
  Ref<Node> popupA = controllerNode->child(1);
  Ref<Node> popupB = controllerNode->child(2);
  Events().clear();

  ChangeAndSettle("Layout_Other");
  EXPECT_FALSE(oldLayout);
  EXPECT_FALSE(popupA);
  EXPECT_FALSE(popupB);
  ASSERT_EQ(controllerNode->childCount(), 1u);
  EXPECT_EQ(controllerNode->child(0)->name(), "Layout_Other");
  EXPECT_EQ(Events(), (std::vector<std::string>{"Layout_Other.OnActiveLayout while \"Layout_Title\""}));
  EXPECT_EQ(L4_LayoutController::activeLayoutName(), "Layout_Other");
}

TEST_F(ControllerFixture, UnregisteredPopupLoadsByTheNamingRuleWithAWarning) {
  ChangeAndSettle("Layout_Title");
  logs.clear();
  // Guards the premise: with the popup registered, the naming rule would not be used.
  ASSERT_FALSE(L4_Asset::IsAdded("Popup_Test"));

  L4_LayoutController::OpenPopup("Popup_Test");
  ASSERT_EQ(controllerNode->childCount(), 2u);
  EXPECT_EQ(controllerNode->child(1)->name(), "Popup_Test");
  EXPECT_EQ(Logged(LogLevel::Warning),
            (std::vector<std::string>{
                "Popup_Testは L4_Asset に Add されていません。命名規則によるロードをします。"}));
}

TEST_F(ControllerFixture, UnregisteredLayoutLoadsFromTheFolderItsOwnNameGives) {
  ChangeAndSettle("Layout_Other");
  ASSERT_EQ(controllerNode->childCount(), 1u);
  EXPECT_EQ(controllerNode->child(0)->name(), "Layout_Other");
  // Exactly one warning is expected for the whole change, although the template is read ahead
  // before the layout is built.
  EXPECT_EQ(Logged(LogLevel::Warning),
            (std::vector<std::string>{
                "Layout_Otherは L4_Asset に Add されていません。命名規則によるロードをします。"}));
}

TEST_F(ControllerFixture, LayoutWithNoNodeLogsAnErrorAndTheScreenComesBack) {
  ChangeAndSettle("Layout_Title");
  Ref<Node> oldLayout = controllerNode->child(0);
  logs.clear();

  // No template at the rule's path; no "_" to split; registered, but its resource is missing.
  L4_Asset::Add("Layout_Gone", L4_Asset::AssetType::Resources, "Layout/Gone");
  // The first round removes the old layout; the later ones start from an empty controller and must
  // still bring the screen back.
  for (const std::string name : {"Layout_Missing", "NoUnderscore", "Layout_Gone"}) {
    SCOPED_TRACE(name);
    L4_LayoutController::ChangeLayout(name);
    Frames(40);
    EXPECT_FALSE(Sheet()->activeSelf());
    EXPECT_EQ(controllerNode->childCount(), 0u);
    bool named = false;
    // Errors pile up over the rounds, but the brackets around the full name keep an earlier
    // round's message from matching.
    for (auto& text : Logged(LogLevel::Error))
      named = named || text.find("「" + name + "」") != std::string::npos;
    EXPECT_TRUE(named);
  }
  EXPECT_FALSE(oldLayout);
  // Nothing was shown, so the last layout shown is still the one named.
  EXPECT_EQ(L4_LayoutController::activeLayoutName(), "Layout_Title");
}

TEST_F(ControllerFixture, PopupWithNoNodeLogsAnErrorAndPlacesNothing) {
  ChangeAndSettle("Layout_Title");
  logs.clear();
  L4_LayoutController::OpenPopup("Popup_Missing");
  EXPECT_EQ(controllerNode->childCount(), 1u);
  // Stops the test on an empty list, on which back() would be undefined.
  ASSERT_FALSE(Logged(LogLevel::Error).empty());
  EXPECT_NE(Logged(LogLevel::Error).back().find("「Popup_Missing」"), std::string::npos);
}

}  // namespace
