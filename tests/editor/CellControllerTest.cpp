/*
 * Builds the editor screen through the fixture and checks single chart cells: how their combo
 * strips are laid out, how bar heights follow the action mixes, and which combos a stroke changes.
 * Tests act on a cell through MouseOver, SetOutOfRange and Reset, then read back both its
 * parameter map and the scene nodes, since the stored mixes and the visible bars have to agree.
 */
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "range/HandChart.h"

namespace {

using CellControllerTest = EditorFixture;

// A bar's height is the y scale of its node. The lookups are not checked for null, so the combo
// index and the bar name must exist in the cell.
float Bar(const CellController& cell, int32_t combo, const char* bar) {
  return cell.comboList.Find(combo)->get()->Find(bar)->transform().localScale().y;
}

// In the tool's order, as a stroke paints it.
ActionMix MixOf(float raise, float call, float fold) {
  ActionMix mix;
  mix.Set("Raise", raise);
  mix.Set("Call", call);
  mix.Set("Fold", fold);
  return mix;
}

// In the cell's order, as a cell holds it.
ActionMix CellMix(float raise, float call, float fold) {
  ActionMix mix;
  mix.Set("Fold", fold);
  mix.Set("Call", call);
  mix.Set("Raise", raise);
  return mix;
}

TEST_F(CellControllerTest, InitializeNamesTheCellAndLaysOutItsStrips) {
  BuildScreen();
  struct Case {
    const char* hand;
    const char* type;
    float w;
    std::vector<float> xs;
  };
  std::vector<float> offsuit;
  for (int k = 0; k < 12; ++k) offsuit.push_back(-38.5f + 7.0f * static_cast<float>(k));
  // Strips are 100 × w wide and fill 84 units around the centre for each hand type: 6 × 14, 4 × 21
  // or 12 × 7. The first strip of 22 is centred at -42 + 7 = -35, and the next ones follow in
  // steps of 14.
  const Case cases[] = {
      {"22", "Poket", 0.14f, {-35, -21, -7, 7, 21, 35}},
      {"32s", "Suited", 0.21f, {-31.5f, -10.5f, 10.5f, 31.5f}},
      {"32o", "OffSuited", 0.07f, offsuit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hand);
    CellController& cell = Cell(c.hand);
    EXPECT_EQ(cell.handName, c.hand);
    EXPECT_EQ(cell.handType, c.type);
    EXPECT_EQ(cell.node().name(), c.hand);
    EXPECT_EQ(cell.node().Find("HandName")->GetComponent<engine::TextMesh>()->text(), c.hand);
    EXPECT_FALSE(cell.isOutOfRange);
    const int32_t n = static_cast<int32_t>(c.xs.size());
    ASSERT_EQ(cell.comboList.size(), c.xs.size());
    ASSERT_EQ(cell.parameter.size(), c.xs.size());
    EXPECT_FALSE(cell.node().Find("Combo/Base")->activeSelf());
    for (int32_t k = 0; k < n; ++k) {
      SCOPED_TRACE(k);
      const engine::Node* strip = cell.comboList.Find(k)->get();
      const engine::Vec3 p = strip->transform().localPosition();
      // The single-precision formula, bit for bit, which lands within rounding of the table.
      const float x =
          -100.0f * c.w * static_cast<float>(n) * 0.5f + c.w * 50.0f + c.w * static_cast<float>(k * 100);
      EXPECT_EQ(p.x, x);
      EXPECT_NEAR(p.x, c.xs[static_cast<size_t>(k)], 1e-4f);
      EXPECT_EQ(p.y, -18.0f);
      for (const char* image : {"Raise/Image", "Call/Image", "Fold/Image"}) {
        EXPECT_EQ(strip->Find(image)->transform().localScale(), (engine::Vec3{c.w, 0.4f, 1}));
      }
      EXPECT_EQ(*cell.parameter.Find(k), HandChart::FreshMix());
      // A fresh combo: only the Fold bar stands, at full height.
      EXPECT_EQ(Bar(cell, k, "Fold"), 1.0f);
      EXPECT_EQ(Bar(cell, k, "Call"), 0.0f);
      EXPECT_EQ(Bar(cell, k, "Raise"), 0.0f);
    }
  }
}

TEST_F(CellControllerTest, BarsStackCumulativelyAndHideOutOfRange) {
  BuildScreen();
  CellController& cell = Cell("AKs");
  cell.MouseOver(MixOf(0.25f, 0.5f, 0.25f), HandChart::AllSuitsOn());
  // Each bar reaches up to the running total: Raise 0.25, Call 0.25 + 0.5 = 0.75, Fold 1. Reading
  // a bar's scale as its own share would be wrong for Call and Fold.
  EXPECT_EQ(Bar(cell, 2, "Raise"), 0.25f);
  EXPECT_EQ(Bar(cell, 2, "Call"), 0.75f);
  EXPECT_EQ(Bar(cell, 2, "Fold"), 1.0f);
  EXPECT_EQ(cell.comboList.Find(2)->get()->Find("Raise")->transform().localScale(),
            (engine::Vec3{1, 0.25f, 1}));

  // Marking the cell hides its strips but keeps the painted mixes. Reset is what discards them,
  // along with the mark.
  cell.SetOutOfRange();
  EXPECT_TRUE(cell.isOutOfRange);
  EXPECT_FALSE(cell.node().Find("Combo")->activeSelf());
  EXPECT_EQ(*cell.parameter.Find(2), CellMix(0.25f, 0.5f, 0.25f));

  cell.Reset();
  EXPECT_FALSE(cell.isOutOfRange);
  EXPECT_TRUE(cell.node().Find("Combo")->activeSelf());
  for (const auto& [combo, mix] : cell.parameter) EXPECT_EQ(mix, HandChart::FreshMix());
  EXPECT_EQ(Bar(cell, 2, "Raise"), 0.0f);
}

// Which combos a stroke paints for each suit filter, by hand type.
TEST_F(CellControllerTest, PaintingFollowsTheSuitFilter) {
  BuildScreen();
  struct Case {
    const char* hand;
    std::vector<const char*> suitsOn;
    std::vector<int32_t> painted;
  };
  // A combo is painted when at least one of its suits is on. With spades and hearts on, K9o misses
  // just the two combos made of the other two suits, 8 and 11, and with no suit on nothing is
  // painted.
  const Case cases[] = {
      {"QQ", {"s"}, {0, 1, 3}},
      {"JJ", {"h"}, {0, 2, 4}},
      {"KTs", {"c"}, {3}},
      {"K9o", {"s", "h"}, {0, 1, 2, 3, 4, 5, 6, 7, 9, 10}},
      {"K8o", {"c"}, {2, 5, 8, 9, 10, 11}},
      {"K7o", {}, {}},
  };
  const ActionMix paint = MixOf(0.5f, 0.25f, 0.25f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hand);
    SuitFilter filter;
    for (std::string_view suit : HandChart::kSuitLetters) filter.Set(suit, false);
    for (const char* suit : c.suitsOn) filter.Set(suit, true);
    CellController& cell = Cell(c.hand);
    // Set beforehand to show that a stroke brings the cell back into range, even for K7o, where
    // the filter lets no combo be painted.
    cell.isOutOfRange = true;
    cell.MouseOver(paint, filter);
    EXPECT_FALSE(cell.isOutOfRange);
    std::vector<int32_t> painted;
    for (const auto& [combo, mix] : cell.parameter) {
      // Painted combos are recognised by differing from a fresh mix, so the paint used here must
      // not equal one.
      if (mix == HandChart::FreshMix()) continue;
      painted.push_back(combo);
      // The values are the tool's; the order stays the cell's own.
      std::string order;
      for (const auto& [action, value] : mix) order += action;
      EXPECT_EQ(order, "FoldCallRaise");
      EXPECT_EQ(*mix.Find("Raise"), 0.5f);
      EXPECT_EQ(*mix.Find("Call"), 0.25f);
      EXPECT_EQ(*mix.Find("Fold"), 0.25f);
    }
    EXPECT_EQ(painted, c.painted);
  }
}

}  // namespace
