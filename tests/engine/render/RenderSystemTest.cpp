/*
 * Steps a small scene through the render system with a renderer that keeps the quads of its last
 * frame, and checks what was drawn, where and how often. Tests build nodes under one root, call
 * Step, then read the last frame's batches or the counters of frames, label rasters and live
 * textures. A change shows in these only after a step. The screen starts at 1280 × 720 with one
 * pixel per unit: the scene's origin lies at (640, 360), and y runs upward in the scene but
 * downward on the screen.
 */
#include <gtest/gtest.h>

#include <functional>

#include "RenderTestScene.h"
#include "engine/core/Engine.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

using rendertest::AddSprite;

class RenderSystemTest : public ::testing::Test {
 protected:
  RenderSystemTest() : renderer(1280, 720), render(engine, renderer, &text) {
    rendertest::AddCamera(engine);
    root = engine.scene().CreateRoot("Root");
  }

  // The colours of the last drawn frame's quads, in drawing order.
  std::vector<float> DrawnReds() const {
    // Only red is kept, so the ordering tests give each sprite a red of its own to tell them
    // apart.
    std::vector<float> reds;
    for (auto& batch : renderer.lastFrame())
      for (auto& quad : batch.quads) reds.push_back(quad.color.r);
    return reds;
  }

  // The render system is given the engine, the renderer and the rasterizer, so they are declared
  // before it: members are built in this order and destroyed in reverse.
  Engine engine;
  NullRenderer renderer;
  rendertest::FakeRasterizer text;
  RenderSystem render;
  Node* root;
};

// A larger z is farther away and drawn earlier: z 10 comes first, then the three sprites at z 0 in
// tree order, then z -5.
TEST_F(RenderSystemTest, DrawsBackToFrontByZThenTreeOrder) {
  AddSprite(root, "near", {0, 0, -5}, {0.1f, 0, 0, 1});
  AddSprite(root, "far", {0, 0, 10}, {0.2f, 0, 0, 1});
  AddSprite(root, "middleA", {0, 0, 0}, {0.3f, 0, 0, 1});
  Node* group = root->AddChild("group");
  // The group's 3 and the child's -3 add up to world z 0. Sorting by local z would put the child
  // in front of middleB and swap 0.4 and 0.5 in the result.
  group->transform().SetLocalPosition({0, 0, 3});
  AddSprite(group, "inGroup", {0, 0, -3}, {0.4f, 0, 0, 1});  // world z 0, after middleA in tree order
  AddSprite(root, "middleB", {0, 0, 0}, {0.5f, 0, 0, 1});
  engine.Step(1.0 / 60);
  EXPECT_EQ(DrawnReds(), (std::vector<float>{0.2f, 0.3f, 0.4f, 0.5f, 0.1f}));
  // Plain white sprites of one colour each share one untextured batch.
  ASSERT_EQ(renderer.lastFrame().size(), 1u);
  EXPECT_EQ(renderer.lastFrame()[0].texture, 0u);
}

// A sheet in front of the picture: only a plain, fully opaque one that covers the whole screen
// hides what is under it, and then only it (and what stands in front of it) is drawn.
TEST_F(RenderSystemTest, WhatAFullScreenOpaqueSheetHidesIsNotDrawn) {
  // The first row meets the conditions for hiding, with 4000 × 820 units over a 1280 × 720 screen;
  // each later row changes one thing about it, the alpha, the height or the image.
  const struct {
    const char* what;
    Color color;
    Vec3 scale;
    bool textured;
    // The reds expected, back to front: 0.1 and 0.2 lie behind the sheet at z 10 and 5, 0.9 is the
    // sheet itself and 0.4 stands in front of it at z -5.
    std::vector<float> reds;
  } cases[] = {
      {"an opaque sheet over the screen", {0.9f, 0, 0, 1}, {40, 8.2f, 1}, false, {0.9f, 0.4f}},
      {"a translucent sheet", {0.9f, 0, 0, 0.99f}, {40, 8.2f, 1}, false, {0.1f, 0.2f, 0.9f, 0.4f}},
      {"a sheet short of the screen's height",
       {0.9f, 0, 0, 1},
       {40, 7.2f, 1},
       false,
       {0.1f, 0.2f, 0.9f, 0.4f}},
      {"a sheet of an image", {0.9f, 0, 0, 1}, {40, 8.2f, 1}, true, {0.1f, 0.2f, 0.9f, 0.4f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Node* group = root->AddChild("group");
    AddSprite(group, "far", {0, 0, 10}, {0.1f, 0, 0, 1});
    AddSprite(group, "middle", {0, 0, 5}, {0.2f, 0, 0, 1});
    SpriteRenderer* sheet = AddSprite(group, "sheet", {0, 0, 0}, c.color, c.scale);
    // The image's own red of 200 does not reach DrawnReds, which reads the quad's tint, so the
    // sheet still shows up as 0.9.
    if (c.textured) sheet->SetSprite(rendertest::MakeSprite(100, 100, 200, 255, 255));
    AddSprite(group, "inFront", {0, 0, -5}, {0.4f, 0, 0, 1});
    engine.Step(1.0 / 60);
    EXPECT_EQ(DrawnReds(), c.reds);
    // The group goes away before the next case, whose expected reds would otherwise be mixed with
    // these.
    Destroy(group);
    engine.Step(1.0 / 60);
  }
}

TEST_F(RenderSystemTest, PlacesSpriteByPivotAndWorldScaleThroughTheCamera) {
  Node* node = root->AddChild("bar");
  node->transform().SetLocalPosition({100, 50, 0});
  node->transform().SetLocalScale({0.5f, 2, 1});
  auto* sprite = node->AddComponent<SpriteRenderer>();
  sprite->SetSprite(rendertest::MakeSprite(100, 100, 255, 255, 255, {0, 0}));  // pivot bottom-left
  engine.Step(1.0 / 60);
  ASSERT_EQ(renderer.lastFrame().size(), 1u);
  const ScreenQuad& q = renderer.lastFrame()[0].quads[0];
  // Bottom-left corner at (100, 50) units: screen (740, 310); 50 × 200 units.
  EXPECT_FLOAT_EQ(q.corners[3].x, 740);
  // Corners run from top left clockwise, so 3 is the bottom left and 1 the top right: 740 + 50 =
  // 790 across, and 310 - 200 = 110 because screen y grows downward.
  EXPECT_FLOAT_EQ(q.corners[3].y, 310);
  EXPECT_FLOAT_EQ(q.corners[1].x, 790);
  EXPECT_FLOAT_EQ(q.corners[1].y, 110);
  // Local bounds leave out the node's scale of 0.5 by 2: the size stays 100 × 100, and the corner
  // pivot puts the centre at half of that.
  EXPECT_EQ(sprite->localBoundsCenter(), (Vec3{50, 50, 0}));
  EXPECT_EQ(sprite->localBoundsSize(), (Vec3{100, 100, 0}));
}

TEST_F(RenderSystemTest, RedrawsOnlyWhenSomethingVisibleChanged) {
  SpriteRenderer* sprite = AddSprite(root, "a", {0, 0, 0}, {1, 0, 0, 1});
  Node* labelNode = root->AddChild("label");
  auto* label = labelNode->AddComponent<TextMesh>();
  label->SetText("Hi");
  label->SetFontSize(40);
  // Holds nothing visible until the "node added" change puts a sprite in it, which is what makes
  // destroying it later a visible change.
  Node* spare = root->AddChild("spare");
  engine.Step(1.0 / 60);
  ASSERT_EQ(render.framesDrawn(), 1u);
  engine.Step(1.0 / 60);
  EXPECT_EQ(render.framesDrawn(), 1u) << "a second unchanged frame draws nothing";

  // The changes are applied in this order, each on the state the ones before it left: the sprite
  // is hidden before it is shown again, and the spare node is filled before it is destroyed.
  struct Change {
    const char* what;
    std::function<void()> apply;
  } changes[] = {
      {"move",
       [&] {
         sprite->node().transform().SetLocalPosition({1, 0, 0});
       }},
      {"move a parent",
       [&] {
         root->transform().SetLocalScale({2, 2, 1});
       }},
      {"colour",
       [&] {
         sprite->SetColor({0, 1, 0, 1});
       }},
      {"sprite", [&] { sprite->SetSprite(rendertest::MakeSprite(10, 10)); }},
      {"deactivate", [&] { sprite->node().SetActive(false); }},
      {"activate", [&] { sprite->node().SetActive(true); }},
      {"text", [&] { label->SetText("Ho"); }},
      {"text colour",
       [&] {
         label->SetColor({0, 0, 1, 1});
       }},
      {"node added",
       [&] {
         AddSprite(spare, "new", {5, 5, 0}, {1, 1, 1, 1});
       }},
      {"node destroyed", [&] { Destroy(spare); }},
      {"window exposed", [&] { render.MarkDirty(); }},
      {"window resized", [&] { renderer.Resize(1600, 1200); }},
  };
  // The first step after a change must draw exactly one frame and the second none, so a change
  // that is missed and one that keeps asking for redraws both fail here.
  for (auto& change : changes) {
    uint64_t before = render.framesDrawn();
    change.apply();
    engine.Step(1.0 / 60);
    EXPECT_EQ(render.framesDrawn(), before + 1) << change.what;
    engine.Step(1.0 / 60);
    EXPECT_EQ(render.framesDrawn(), before + 1) << change.what << ", then nothing";
  }
  // Changes that leave the picture as it was draw nothing.
  uint64_t before = render.framesDrawn();
  // The label already reads "Ho" from the "text" change above, the colour is set to its own value,
  // and the new node has nothing to draw.
  label->SetText("Ho");
  sprite->SetColor(sprite->color());
  root->AddChild("empty");
  engine.Step(1.0 / 60);
  EXPECT_EQ(render.framesDrawn(), before);
  // Steps that drew nothing must not have presented a frame either.
  EXPECT_EQ(renderer.presentedFrames(), int(render.framesDrawn()));
}

// A change made while a group is hidden is drawn when the group shows again, and so is every
// later change inside it.
TEST_F(RenderSystemTest, ChangesInsideAGroupShownAgainKeepBeingDrawn) {
  Node* group = root->AddChild("group");
  // Hidden before the sprite is added, so the sprite's first colour, 0.1, is not drawn at any
  // point; the first frame that shows it must already have 0.2.
  group->SetActive(false);
  SpriteRenderer* inside = AddSprite(group, "inside", {0, 0, 0}, {0.1f, 0, 0, 1});
  engine.Step(1.0 / 60);
  EXPECT_TRUE(DrawnReds().empty());
  inside->SetColor({0.2f, 0, 0, 1});
  group->SetActive(true);
  engine.Step(1.0 / 60);
  EXPECT_EQ(DrawnReds(), (std::vector<float>{0.2f}));
  // Two rounds, because drawing one change must not stop the next one from being noticed.
  for (float red : {0.3f, 0.4f}) {
    inside->SetColor({red, 0, 0, 1});
    engine.Step(1.0 / 60);
    EXPECT_EQ(DrawnReds(), (std::vector<float>{red}));
  }
}

TEST_F(RenderSystemTest, CachesEachLabelUntilItsTextOrSizeChanges) {
  Node* node = root->AddChild("label");
  auto* label = node->AddComponent<TextMesh>();
  label->SetText("Reset");
  label->SetFontSize(30);
  label->SetCharacterSize(1);
  for (int i = 0; i < 3; ++i) {
    // The green of 0, 1/3 and 2/3 makes the colour differ in each round, while the text and size
    // that decide the raster stay the same.
    label->SetColor({1, float(i) / 3, 0, 1});
    engine.Step(1.0 / 60);
  }
  EXPECT_EQ(text.renders, 1) << "colour changes only tint the cached texture";
  // Here 30 × 1 / 10 = 3; with the character size of 10 set below it becomes 30 × 10 / 10 = 30,
  // which needs a new raster.
  EXPECT_EQ(text.lastPixelSize, 3) << "em = fontSize × characterSize / 10 units, at 1 px per unit";
  label->SetCharacterSize(10);  // 30 units per em
  engine.Step(1.0 / 60);
  EXPECT_EQ(text.renders, 2);
  EXPECT_EQ(text.lastPixelSize, 30);
  label->SetText("Undo");
  engine.Step(1.0 / 60);
  EXPECT_EQ(text.renders, 3);
  EXPECT_EQ(renderer.liveTextures(), 1u) << "the replaced raster was freed";
  Destroy(node);
  engine.Step(1.0 / 60);
  EXPECT_EQ(renderer.liveTextures(), 0u) << "a destroyed label frees its texture";
}

TEST_F(RenderSystemTest, AnchorPlacesTheLabelBlockOnTheNode) {
  Node* node = root->AddChild("label");
  auto* label = node->AddComponent<TextMesh>();
  label->SetText("abcd");  // fake raster: 40 × 20 pixels at 20 px per em
  // 200 × 1 / 10 gives the 20 px per em at which the block is 40 × 20.
  label->SetFontSize(200);
  label->SetCharacterSize(1);
  // The anchor names the point of the block that lies on the node. MiddleCenter moves the top left
  // corner back by half the block, to 640 - 20 and 360 - 10; LowerRight moves it by the whole
  // block, to 600 and 340.
  struct Case {
    TextAnchor anchor;
    float left, top;  // screen pixels, node at the centre (640, 360)
  } cases[] = {{TextAnchor::UpperLeft, 640, 360},   {TextAnchor::MiddleCenter, 620, 350},
               {TextAnchor::LowerRight, 600, 340},  {TextAnchor::UpperCenter, 620, 360},
               {TextAnchor::MiddleRight, 600, 350}, {TextAnchor::LowerLeft, 640, 340}};
  for (const auto& c : cases) {
    // The same label is used throughout, so a new anchor must also cause a redraw, or the corners
    // read below would be those of the case before.
    label->SetAnchor(c.anchor);
    engine.Step(1.0 / 60);
    ASSERT_EQ(renderer.lastFrame().size(), 1u);
    const ScreenQuad& q = renderer.lastFrame()[0].quads[0];
    EXPECT_FLOAT_EQ(q.corners[0].x, c.left) << int(c.anchor);
    EXPECT_FLOAT_EQ(q.corners[0].y, c.top) << int(c.anchor);
    EXPECT_FLOAT_EQ(q.corners[2].x - q.corners[0].x, 40);
    EXPECT_FLOAT_EQ(q.corners[2].y - q.corners[0].y, 20);
  }
}

TEST_F(RenderSystemTest, NothingIsDrawnWithoutACameraButTheScreenIsCleared) {
  Engine* e = &engine;
  // Switched off before the first step, so no frame has been drawn with the camera. The one frame
  // counted below is the clearing, and it holds no batches although a sprite is in the scene.
  e->scene().FindRoot("Camera")->SetActive(false);
  AddSprite(root, "a", {0, 0, 0}, {1, 0, 0, 1});
  engine.Step(1.0 / 60);
  EXPECT_EQ(render.framesDrawn(), 1u);
  EXPECT_TRUE(renderer.lastFrame().empty());
}

}  // namespace
}  // namespace engine
