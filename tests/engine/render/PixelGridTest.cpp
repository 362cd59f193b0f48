// A grid of cells kept on whole pixels: at any scale every cell's edges lie on pixels, all cells
// are the same size and all lines between them the same width, at least a pixel; a change of
// scale snaps again from the design places.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RenderTestScene.h"
#include "engine/core/Engine.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/PixelGrid.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

constexpr int kColumns = 13, kRows = 13;
constexpr Vec2 kPitch{85, 43};
constexpr Vec2 kCell{84, 42};

class PixelGridTest : public ::testing::Test {
 protected:
  PixelGridTest() : renderer(1280, 720), render(engine, renderer, nullptr) {
    camera = rendertest::AddCamera(engine);
    root = engine.scene().CreateRoot("Root");
    table = MakeTable("Table");
  }

  Node* MakeTable(const std::string& name) {
    Node* grid = root->AddChild(name);
    grid->transform().SetLocalPosition({-40.3f, 17.7f, 0});
    for (int row = 0; row < kRows; ++row)
      for (int column = 0; column < kColumns; ++column) {
        Node* cell = grid->AddChild("cell");
        cell->transform().SetLocalPosition(
            {-500.0f + kPitch.x * float(column), 260.0f - kPitch.y * float(row), 0});
        // A cell is a 100-unit sprite scaled to the cell's size, as the chart's cells are.
        Node* back = cell->AddChild("Back");
        back->transform().SetLocalScale({kCell.x / 100, kCell.y / 100, 1});
        back->AddComponent<SpriteRenderer>()->SetSprite(rendertest::MakeSprite());
      }
    grid->AddComponent<PixelGrid>()->SetLayout(kPitch, kCell);
    return grid;
  }

  // Runs frames for as long as the engine asks for them, as the frame loop does, and no more.
  void Settle() {
    engine.Step(1.0 / 60);
    for (int i = 0; i < 10 && engine.SecondsUntilNextFrame() == 0; ++i) engine.Step(1.0 / 60);
    ASSERT_NE(engine.SecondsUntilNextFrame(), 0) << "the grid never settles";
  }

  struct Rect {
    float x0, y0, x1, y1;
  };
  Rect ScreenRect(size_t cell) {
    const Node& back = *table->child(cell)->child(0);
    const Mat4& world = back.transform().world();
    const Vec2 a = camera->WorldToScreen(world.MultiplyPoint({-50, 50, 0}));
    const Vec2 b = camera->WorldToScreen(world.MultiplyPoint({50, -50, 0}));
    return {a.x, a.y, b.x, b.y};
  }

  // Every cell's edges on whole pixels, equal sizes, equal lines of at least one pixel.
  void ExpectOnPixels(const std::string& what) {
    SCOPED_TRACE(what);
    const Rect first = ScreenRect(0);
    const Rect right = ScreenRect(1);
    const Rect below = ScreenRect(kColumns);
    const float width = first.x1 - first.x0, height = first.y1 - first.y0;
    const float lineX = right.x0 - first.x1, lineY = below.y0 - first.y1;
    EXPECT_GE(lineX, 1 - 1e-3f);
    EXPECT_GE(lineY, 1 - 1e-3f);
    for (size_t i = 0; i < table->childCount(); ++i) {
      const Rect r = ScreenRect(i);
      for (float edge : {r.x0, r.y0, r.x1, r.y1}) ASSERT_NEAR(edge, std::round(edge), 2e-3f) << "cell " << i;
      ASSERT_NEAR(r.x1 - r.x0, width, 2e-3f) << "cell " << i;
      ASSERT_NEAR(r.y1 - r.y0, height, 2e-3f) << "cell " << i;
      const size_t column = i % kColumns, row = i / kColumns;
      ASSERT_NEAR(r.x0 - first.x0, float(column) * (width + lineX), 2e-3f) << "cell " << i;
      ASSERT_NEAR(r.y0 - first.y0, float(row) * (height + lineY), 2e-3f) << "cell " << i;
    }
  }

  Engine engine;
  NullRenderer renderer;
  RenderSystem render;
  Camera* camera = nullptr;
  Node* root = nullptr;
  Node* table = nullptr;
};

TEST_F(PixelGridTest, CellsLieOnWholePixelsWithEvenLinesAtEveryScale) {
  struct Case {
    int width, height;
    float rootScale;
  } cases[] = {
      {800, 600, 0.75f}, {1024, 768, 0.75f}, {1366, 768, 1},         {1280, 720, 1},
      {2560, 1440, 1},   {1920, 1080, 1},    {2160, 1440, 0.84375f},
  };
  for (const Case& c : cases) {
    renderer.Resize(c.width, c.height);
    root->transform().SetLocalScale({c.rootScale, c.rootScale, 1});
    Settle();
    ExpectOnPixels(std::to_string(c.width) + "x" + std::to_string(c.height));
  }
}

TEST_F(PixelGridTest, SnappingAgainGivesWhatSnappingOnceAtTheNewScaleGives) {
  renderer.Resize(800, 600);
  root->transform().SetLocalScale({0.75f, 0.75f, 1});
  Settle();
  renderer.Resize(1366, 768);
  root->transform().SetLocalScale({1, 1, 1});
  Settle();
  // A grid that first sees the second size.
  Node* fresh = MakeTable("Fresh");
  Settle();
  for (size_t i = 0; i < table->childCount(); ++i)
    EXPECT_EQ(table->child(i)->transform().localPosition(), fresh->child(i)->transform().localPosition())
        << "cell " << i;
  // Nothing changed since: the next frame moves nothing and draws nothing.
  const uint64_t drawn = render.framesDrawn();
  engine.Step(1.0 / 60);
  EXPECT_EQ(render.framesDrawn(), drawn);
}

}  // namespace
}  // namespace engine
