#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "frame/L4_SystemLayout.h"
#include "tests/frame/FrameFixture.h"

using namespace engine;

namespace {

struct OverlayFixture : FrameFixture {
  Node* root = engine.scene().CreateRoot("L4_SystemLayout");
  L4_SystemLayout* overlay = root->AddComponent<L4_SystemLayout>();

  Node* Sheet() const { return root->Find("BlackOut"); }
  float Alpha() const { return Sheet()->GetComponent<SpriteRenderer>()->color().a; }
};

TEST_F(OverlayFixture, InitializeBuildsAHiddenTransparentSheetSizedToTheDesignHeight) {
  overlay->Initialize(false);
  ASSERT_NE(Sheet(), nullptr);
  EXPECT_FALSE(Sheet()->activeSelf());
  EXPECT_EQ(Sheet()->GetComponent<SpriteRenderer>()->color(), (Color{0, 0, 0, 0}));
  EXPECT_EQ(Sheet()->transform().localScale(), (Vec3{40, 720.0f / 100 + 1, 1}));
  EXPECT_EQ(L4_SystemLayout::self(), overlay);
}

TEST_F(OverlayFixture, BlackOutCallsTheFinishActionOnceAfterTheFadeAndOneFullyBlackFrame) {
  overlay->Initialize(false);
  int calls = 0;
  double calledAt = -1;
  float alphaAtCall = -1;
  L4_SystemLayout::BlackOut([&] {
    ++calls;
    calledAt = engine.time;
    alphaAtCall = Alpha();
  });
  EXPECT_TRUE(Sheet()->activeSelf());
  EXPECT_EQ(Alpha(), 0.0f);

  // Half-way through, the sheet is half dark: the fade is driven frame by frame.
  Frames(6);
  EXPECT_NEAR(Alpha(), 0.5f, 0.01f);
  EXPECT_EQ(calls, 0);

  // The action waits for 0.2 s of fading and then one whole frame of black; the frame before
  // it already shows the sheet fully opaque.
  float alphaBefore = -1;
  for (int i = 0; i < 30 && calls == 0; ++i) {
    alphaBefore = Alpha();
    Frames(1);
  }
  EXPECT_EQ(calls, 1);
  EXPECT_GE(calledAt, 0.2 + kFrame - 1e-9);
  EXPECT_LE(calledAt, 0.2 + 2 * kFrame + 1e-9);
  EXPECT_EQ(alphaBefore, 1.0f);
  EXPECT_EQ(alphaAtCall, 1.0f);

  Frames(60);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Sheet()->activeSelf());
  EXPECT_EQ(Alpha(), 1.0f);
}

// The preparation runs once, in the frame whose end shows the sheet fully opaque, and the finish
// action in the next frame: what it prepares is done before the swap and after the last frame
// the old screen shows through.
TEST_F(OverlayFixture, BlackOutPreparesInTheFirstFullyBlackFrameAndFinishesInTheNext) {
  overlay->Initialize(false);
  std::vector<std::string> events;
  L4_SystemLayout::BlackOut([&] { events.push_back("finish at " + std::to_string(engine.frameCount)); },
                            [&] {
                              events.push_back("prepare at " + std::to_string(engine.frameCount) +
                                               (Alpha() == 1.0f ? ", black" : ", not black"));
                            });
  uint64_t firstBlack = 0;
  for (int i = 0; i < 40; ++i) {
    Frames(1);
    if (firstBlack == 0 && Alpha() == 1.0f) firstBlack = engine.frameCount;
  }
  ASSERT_NE(firstBlack, 0u);
  EXPECT_EQ(events, (std::vector<std::string>{"prepare at " + std::to_string(firstBlack) + ", black",
                                              "finish at " + std::to_string(firstBlack + 1)}));
}

TEST_F(OverlayFixture, BlackInFadesTheSheetAwayAndHidesItAfterTheFade) {
  overlay->Initialize(false);
  double fadeInStart = -1;
  L4_SystemLayout::BlackOut([&] {
    fadeInStart = engine.time;
    L4_SystemLayout::BlackIn();
    EXPECT_EQ(Alpha(), 1.0f);
  });
  while (fadeInStart < 0 && engine.time < 1) Frames(1);
  ASSERT_GE(fadeInStart, 0);
  ASSERT_TRUE(Sheet()->activeSelf());

  Frames(6);
  EXPECT_TRUE(Sheet()->activeSelf());
  EXPECT_NEAR(Alpha(), 0.5f, 0.01f);

  while (Sheet()->activeSelf() && engine.time < 2) Frames(1);
  EXPECT_FALSE(Sheet()->activeSelf());
  EXPECT_GE(engine.time - fadeInStart, 0.2 - 1e-9);
  EXPECT_LE(engine.time - fadeInStart, 0.2 + kFrame + 1e-9);
  // The fade task and the wait end in the same frame or one apart, depending on float rounding
  // of the frame time; either way the sheet is clear when it is hidden.
  EXPECT_NEAR(Alpha(), 0.0f, 1e-6f);
}

TEST_F(OverlayFixture, ReleaseBuildHasNoFrameCounter) {
  overlay->Initialize(false);
  EXPECT_EQ(root->Find("FPS"), nullptr);
  EXPECT_EQ(overlay->FPSTM(), nullptr);
}

TEST_F(OverlayFixture, DevelopmentBuildCounterShowsSixtyOnEverySixtyFirstFrame) {
  overlay->Initialize(true);
  Node* fps = root->Find("FPS");
  ASSERT_NE(fps, nullptr);
  auto* label = fps->GetComponent<TextMesh>();
  ASSERT_EQ(label, overlay->FPSTM());
  EXPECT_EQ(label->color(), (Color{1, 0, 0, 1}));
  // On screen: the camera shows 720 units of height and 1280 across the design area; a label of
  // up to three digits (about an em and a half wide) around the position stays inside both.
  const Vec3 at = fps->transform().position();
  const float em = label->emUnits();
  EXPECT_LE(std::fabs(at.x) + 0.75f * em, 640.0f) << at.x;
  EXPECT_LE(std::fabs(at.y) + 0.5f * em, 360.0f) << at.y;
  EXPECT_LT(at.x, 0.0f);  // in the top bar, left of the tabs
  EXPECT_GT(at.y, 0.0f);

  Frames(60);
  EXPECT_EQ(label->text(), "0");
  Frames(1);
  EXPECT_EQ(label->text(), "60");

  // The next refresh comes 61 frames later again; mark the label to see it being rewritten.
  label->SetText("-");
  Frames(60);
  EXPECT_EQ(label->text(), "-");
  Frames(1);
  EXPECT_EQ(label->text(), "60");
}

}  // namespace
