/*
 * Checks how a template node is cloned into a grid under a parent, and how one clone takes its
 * transform and active state from the template. The fixture builds a small scene, Maker fills in a
 * ListMaker from it, and Make returns the copies keyed by number. Make also hides the template, so
 * a test that calls it again must first show the template.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "editor/L4_CloneMaker.h"
#include "editor/ListMaker.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"

namespace {

class ListMakerTest : public ::testing::Test {
 protected:
  ListMakerTest() {
    root = engine.scene().CreateRoot("Screen");
    base = root->AddChild("Base");
    // The template sits beside Parent, not under it, so the parent's child count covers the copies
    // alone. Inner is there to show that children are cloned too.
    base->transform().SetLocalPosition({-510, 260, 5});
    base->transform().SetLocalScale({0.5f, 2, 1});
    base->AddChild("Inner");
    parent = root->AddChild("Parent");
  }

  ListMaker Maker(int32_t count, int32_t columns, float width, float height) {
    ListMaker maker;
    maker.listCount = count;
    maker.columnCount = columns;
    maker.baseGO = base;
    maker.parentTF = parent;
    maker.width = width;
    maker.height = height;
    return maker;
  }

  engine::Engine engine;
  engine::Node* root = nullptr;
  engine::Node* base = nullptr;
  engine::Node* parent = nullptr;
};

TEST_F(ListMakerTest, NoCopiesStillHidesTheTemplate) {
  for (int32_t count : {0, -3}) {
    // The previous pass hid the template; without showing it again, the second count would pass
    // even if Make did nothing.
    base->SetActive(true);
    ListMaker maker = Maker(count, 13, 85, 43);
    EXPECT_TRUE(maker.Make().empty());
    EXPECT_FALSE(base->activeSelf());
    EXPECT_EQ(parent->childCount(), 0u);
  }
}

TEST_F(ListMakerTest, ChartGridRunsRightThenDownFromTheTemplate) {
  ListMaker maker = Maker(169, 13, 85, 43);
  const ListMaker::Result grid = maker.Make();
  ASSERT_EQ(grid.size(), 169u);
  ASSERT_EQ(parent->childCount(), 169u);
  EXPECT_FALSE(base->activeSelf());

  struct Case {
    int32_t k;
    float x, y;
  };
  // Column is k % 13 and row is k / 13. For k = 168 both are 12, so x = -510 + 12 * 85 = 510 and y
  // = 260 - 12 * 43 = -256.
  for (const Case c : {Case{0, -510, 260}, Case{1, -425, 260}, Case{13, -510, 217}, Case{168, 510, -256}}) {
    SCOPED_TRACE(c.k);
    engine::Node* copy = grid.Find(c.k)->get();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().localPosition(), (engine::Vec3{c.x, c.y, 5}));
    EXPECT_EQ(copy->transform().localScale(), (engine::Vec3{0.5f, 2, 1}));
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_EQ(copy->parent(), parent);
    EXPECT_NE(copy->Find("Inner"), nullptr);
  }
  // Numbers follow creation order, which is also the order of the parent's children.
  EXPECT_EQ(grid.Find(7)->get(), parent->child(7));
}

TEST_F(ListMakerTest, ColumnCountOfOneOrLessMakesOneColumn) {
  for (int32_t columns : {1, 0, -2}) {
    SCOPED_TRACE(columns);
    ListMaker maker = Maker(3, columns, 85, 10);
    const ListMaker::Result list = maker.Make();
    ASSERT_EQ(list.size(), 3u);
    for (int32_t k = 0; k < 3; ++k) {
      // The width of 85 never shows in a single column: x stays -510 while y runs 260, 250, 240.
      EXPECT_EQ(list.Find(k)->get()->transform().localPosition(),
                (engine::Vec3{-510, 260 - 10.0f * static_cast<float>(k), 5}));
    }
  }
}

TEST_F(ListMakerTest, CopiesKeepTheTemplatesWorldRotationUnderATurnedParent) {
  base->transform().SetRotation(engine::Quat::FromEuler(0, 0, 30));
  // With the parent at -75 degrees, a copy needs a local turn of 105 to keep the world turn of 30.
  // Position and scale are compared as local values, which carry over unconverted.
  parent->transform().SetLocalRotation(engine::Quat::FromEuler(0, 0, -75));
  const engine::Node* copy = L4_CloneMaker::Make(*base, *parent);
  const engine::Quat want = base->transform().rotation();
  const engine::Quat got = copy->transform().rotation();
  // q and -q are the same rotation.
  const float dot = want.x * got.x + want.y * got.y + want.z * got.z + want.w * got.w;
  EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f);
  EXPECT_EQ(copy->transform().localPosition(), base->transform().localPosition());
  EXPECT_EQ(copy->transform().localScale(), base->transform().localScale());
}

TEST_F(ListMakerTest, CloneOfAHiddenTemplateStartsHidden) {
  base->SetActive(false);
  EXPECT_FALSE(L4_CloneMaker::Make(*base, *parent)->activeSelf());
  base->SetActive(true);
  EXPECT_TRUE(L4_CloneMaker::Make(*base, *parent)->activeSelf());
}

}  // namespace
