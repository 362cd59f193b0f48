// Frames that redraw only what changed, on the headless surface that keeps its picture. A
// partly redrawn frame must be the very picture a full redraw of the same scene gives: a box
// that misses a changed quad leaves stale pixels behind, and one that forgets a quad reaching
// into it leaves a hole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "RenderTestScene.h"
#include "engine/core/Engine.h"
#include "engine/platform/desktop/SdlBackend.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

// Where two frames differ: how many pixels, and the largest difference of one channel.
struct Difference {
  int pixels = 0;
  int largest = 0;
  int firstX = -1, firstY = -1;
};

Difference Compare(const PixelImage& a, const PixelImage& b) {
  Difference d;
  if (a.width() != b.width() || a.height() != b.height()) return {1, 255, 0, 0};
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const uint8_t* p = a.PixelAt(x, y);
      const uint8_t* q = b.PixelAt(x, y);
      int worst = 0;
      for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(p[c]) - int(q[c])));
      if (worst == 0) continue;
      if (d.pixels++ == 0) d.firstX = x, d.firstY = y;
      d.largest = std::max(d.largest, worst);
    }
  return d;
}

class PartialRedrawTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 640, kHeight = 360;  // half the design size: 0.5 px per unit

  void SetUp() override {
    auto opened = SdlBackend::Open({.headless = true, .width = kWidth, .height = kHeight});
    ASSERT_TRUE(opened) << opened.error();
    backend = std::move(*opened);
    render = std::make_unique<RenderSystem>(engine, backend->renderer(), &backend->text());
    rendertest::AddCamera(engine)->SetBackgroundColor({0.1f, 0.1f, 0.2f, 1});
    root = engine.scene().CreateRoot("Root");
    rendertest::ChartScene chart = rendertest::AddChartScene(root);
    cells = std::move(chart.cells);
    labels = std::move(chart.labels);
    sheet = chart.sheet;
  }

  PixelImage Capture() { return rendertest::Capture(engine, *render); }

  // Draws the change as a partial frame, then the same scene in full, and compares them. The
  // redrawn boxes must stay a small part of the screen, or the partial frame was not partial.
  void ExpectPartialEqualsFull(const std::string& what) {
    SCOPED_TRACE(what);
    const uint64_t partialBefore = render->partialFramesDrawn();
    PixelImage partial = Capture();
    ASSERT_EQ(render->partialFramesDrawn(), partialBefore + 1) << "drawn in full";
    int64_t redrawn = 0;
    for (const PixelBox& box : render->lastRedrawnBoxes()) redrawn += box.area();
    EXPECT_GT(redrawn, 0);
    EXPECT_LT(redrawn, int64_t(kWidth) * kHeight / 8);
    render->MarkDirty();
    PixelImage full = Capture();
    ASSERT_EQ(render->partialFramesDrawn(), partialBefore + 1);
    Difference d = Compare(partial, full);
    EXPECT_EQ(d.pixels, 0) << "largest difference " << d.largest << ", first at " << d.firstX << ","
                           << d.firstY;
  }

  Engine engine;
  std::unique_ptr<SdlBackend> backend;
  std::unique_ptr<RenderSystem> render;
  Node* root = nullptr;
  std::vector<SpriteRenderer*> cells;
  std::vector<TextMesh*> labels;
  SpriteRenderer* sheet = nullptr;
};

TEST_F(PartialRedrawTest, ChangesConfinedToFewCellsLeaveTheSamePictureAsAFullRedraw) {
  Capture();  // the first frame is drawn in full
  // A cell under the translucent sheet changes colour.
  cells[9]->SetColor({1, 0, 0, 1});
  ExpectPartialEqualsFull("one cell recoloured");
  // A label changes text: a new texture in the same place.
  labels[20]->SetText("AKs");
  ExpectPartialEqualsFull("one label rewritten");
  // A cell moves half a cell over: its old place must be cleared down to what lies beneath.
  cells[12]->node().transform().SetLocalPosition({-420.0f + 120.0f * 4 + 50, 300.0f - 120.0f * 1 + 30, 0});
  ExpectPartialEqualsFull("one cell moved");
  // A cell and its label disappear: the background shows where they were.
  cells[30]->node().SetActive(false);
  ExpectPartialEqualsFull("one cell hidden");
  // It comes back, and a far cell changes at the same time: two separate boxes.
  cells[30]->node().SetActive(true);
  cells[47]->SetColor({0, 0, 1, 0.5f});
  ExpectPartialEqualsFull("two cells far apart");
  EXPECT_GE(render->lastRedrawnBoxes().size(), 1u);
}

TEST_F(PartialRedrawTest, ReorderedAndTranslucentChangesLeaveTheSamePictureAsAFullRedraw) {
  Capture();
  // The translucent sheet fades a little: everything under it is drawn again beneath it.
  sheet->SetColor({1, 1, 1, 0.5f});
  ExpectPartialEqualsFull("translucent sheet faded");
  // A cell comes in front of its label: same quads, other order.
  cells[3]->node().transform().SetLocalPosition({-420.0f + 120.0f * 3, 300.0f, -5});
  ExpectPartialEqualsFull("cell moved in front of its label");
  // A screenshot of an unchanged scene redraws nothing and reads the kept picture.
  PixelImage kept = Capture();
  render->MarkDirty();
  PixelImage full = Capture();
  EXPECT_EQ(Compare(kept, full).pixels, 0);
}

TEST_F(PartialRedrawTest, AChangeOverMostOfTheScreenIsDrawnInFull) {
  Capture();
  const uint64_t partialBefore = render->partialFramesDrawn();
  sheet->node().transform().SetLocalScale({20, 10, 1});
  PixelImage frame = Capture();
  EXPECT_EQ(render->partialFramesDrawn(), partialBefore);
  render->MarkDirty();
  EXPECT_EQ(Compare(frame, Capture()).pixels, 0);
}

}  // namespace
}  // namespace engine
