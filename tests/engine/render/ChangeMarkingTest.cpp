// The drawing recomputes only what changes marked. Every change a scene can go through must
// leave the very list a walk of the whole tree would give; a change that forgets to mark what
// it touches leaves a stale quad on screen, which these tests catch by rebuilding from scratch
// and comparing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RenderTestScene.h"
#include "engine/core/Engine.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

using rendertest::AddSprite;

class ChangeMarkingTest : public ::testing::Test {
 protected:
  ChangeMarkingTest() : renderer(1280, 720), render(engine, renderer, &text) {
    camera = rendertest::AddCamera(engine);
    root = engine.scene().CreateRoot("Root");
    // Rows of cells, each with a bar under a parent and a label, as the chart is built.
    for (int row = 0; row < 4; ++row) {
      Node* rowNode = root->AddChild("row" + std::to_string(row));
      rowNode->transform().SetLocalPosition({0, 200.0f - 100.0f * float(row), 0});
      for (int column = 0; column < 6; ++column) {
        SpriteRenderer* cell = AddSprite(rowNode, "cell" + std::to_string(column),
                                         {-400.0f + 150.0f * float(column), 0, 0}, {0.3f, 0.3f, 0.4f, 1});
        cells.push_back(cell);
        Node* label = cell->node().AddChild("label");
        label->transform().SetLocalPosition({0, 0, -1});
        auto* mesh = label->AddComponent<TextMesh>();
        mesh->SetText("c" + std::to_string(row) + std::to_string(column));
        mesh->SetFontSize(200);
        labels.push_back(mesh);
        bars.push_back(AddSprite(&cell->node(), "bar", {0, -30, -0.5f}, {1, 0, 0, 1}, {0.8f, 0.1f, 1}));
      }
    }
    engine.Step(1.0 / 60);
  }

  // What the incremental frame drew, then what a rebuild from the tree draws.
  void ExpectSameAsRebuild(const std::string& what) {
    SCOPED_TRACE(what);
    const std::vector<RenderSystem::Command> incremental = render.lastCommands();
    const uint64_t rebuildsBefore = render.rebuilds();
    render.RebuildNextFrame();
    engine.Step(1.0 / 60);
    ASSERT_EQ(render.rebuilds(), rebuildsBefore + 1);
    EXPECT_EQ(render.framesDrawn(), drawnAfterChange) << "the rebuild found something the marks missed";
    EXPECT_TRUE(incremental == render.lastCommands()) << "the marked frame left a stale list";
  }

  Engine engine;
  NullRenderer renderer;
  rendertest::FakeRasterizer text;
  RenderSystem render;
  Camera* camera = nullptr;
  Node* root = nullptr;
  std::vector<SpriteRenderer*> cells;
  std::vector<SpriteRenderer*> bars;
  std::vector<TextMesh*> labels;
  uint64_t drawnAfterChange = 0;
};

TEST_F(ChangeMarkingTest, EveryKindOfChangeLeavesTheListAWalkWouldBuild) {
  struct Change {
    const char* what;
    std::function<void()> apply;
    // Entries the frame may compute anew: a change recomputes what it touches, not the scene.
    size_t mostComputed;
    bool rebuilds = false;
  } changes[] = {
      {"a bar grows",
       [&] {
         bars[3]->node().transform().SetLocalScale({0.8f, 0.5f, 1});
       },
       1},
      {"a cell moves with its label and bar",
       [&] {
         cells[7]->node().transform().SetLocalPosition({-250, 10, 0});
       },
       3},
      {"a row moves",
       [&] {
         cells[0]->node().parent()->transform().SetLocalPosition({5, 205, 0});
       },
       18},
      {"a colour",
       [&] {
         cells[10]->SetColor({0.9f, 0.2f, 0.2f, 1});
       },
       1},
      {"a sprite", [&] { bars[11]->SetSprite(rendertest::MakeSprite(50, 20)); }, 1},
      {"a text", [&] { labels[12]->SetText("changed"); }, 1},
      {"a font size", [&] { labels[13]->SetFontSize(120); }, 1},
      {"an anchor", [&] { labels[13]->SetAnchor(TextAnchor::LowerRight); }, 1},
      {"a text colour",
       [&] {
         labels[14]->SetColor({0, 1, 0, 1});
       },
       1},
      {"invisible",
       [&] {
         cells[15]->SetColor({1, 1, 1, 0});
       },
       1},
      {"a cell hidden", [&] { cells[16]->node().SetActive(false); }, 3},
      {"a row hidden", [&] { cells[18]->node().parent()->SetActive(false); }, 18},
      {"a cell shown again in a hidden row", [&] { cells[16]->node().SetActive(true); }, 3},
      {"the row shown again", [&] { cells[18]->node().parent()->SetActive(true); }, 18},
      {"brought nearer than its row",
       [&] {
         cells[20]->node().transform().SetLocalPosition({350, 0, -5});
       },
       3},
      {"a rotation", [&] { bars[21]->node().transform().SetLocalRotation(Quat::FromEuler(0, 0, 20)); }, 1},
      {"two changes far apart",
       [&] {
         bars[0]->SetColor({0, 0, 1, 1});
         labels[23]->SetText("far");
       },
       2},
      {"a row moves while a bar in it changes, then the bar alone changes",
       [&] {
         cells[8]->node().parent()->transform().SetLocalPosition({-5, 95, 0});
         bars[9]->SetColor({0, 1, 0, 1});
         engine.Step(1.0 / 60);
         bars[9]->SetColor({0, 0.5f, 0, 1});
       },
       1},
      {"a node added",
       [&] {
         AddSprite(root, "new", {0, 0, -2}, {1, 1, 0, 1});
       },
       1000, true},
      {"a component added", [&] { root->child(0)->AddComponent<TextMesh>()->SetText("row label"); }, 1000,
       true},
      {"moved to another parent", [&] { cells[1]->node().SetParent(cells[8]->node().parent()); }, 1000, true},
      {"destroyed", [&] { Destroy(&cells[5]->node()); }, 1000, true},
      {"the camera moves",
       [&] {
         camera->node().transform().SetLocalPosition({30, -20, -100});
       },
       1000},
  };
  for (const Change& change : changes) {
    const uint64_t rebuilds = render.rebuilds();
    change.apply();
    engine.Step(1.0 / 60);
    drawnAfterChange = render.framesDrawn();
    EXPECT_EQ(render.rebuilds(), rebuilds + (change.rebuilds ? 1 : 0)) << change.what;
    EXPECT_LE(render.entriesComputedLastFrame(), change.mostComputed) << change.what;
    ExpectSameAsRebuild(change.what);
  }
}

TEST_F(ChangeMarkingTest, AnUnchangedFrameComputesNothingAndChangesOutsideTheSceneMarkNothing) {
  engine.Step(1.0 / 60);
  EXPECT_EQ(render.entriesComputedLastFrame(), 0u);
  EXPECT_FALSE(engine.scene().drawChangesPending());
  // A template outside the scene may change at will: nothing in the scene is marked.
  auto detached = Node::CreateDetached("Template");
  detached->transform().SetLocalPosition({1, 2, 3});
  detached->AddChild("child")->SetActive(false);
  EXPECT_FALSE(engine.scene().drawChangesPending());
  // Setting what is already there marks nothing either.
  labels[0]->SetText(labels[0]->text());
  cells[0]->SetColor(cells[0]->color());
  EXPECT_FALSE(engine.scene().drawChangesPending());
  // A change deep in the tree marks the path up to its root, and the frame clears it.
  bars[9]->SetColor({0, 0, 0, 1});
  EXPECT_TRUE(engine.scene().drawChangesPending());
  EXPECT_TRUE(root->drawMarks.descendant);
  engine.Step(1.0 / 60);
  EXPECT_FALSE(engine.scene().drawChangesPending());
  EXPECT_FALSE(bars[9]->node().drawMarks.any());
  EXPECT_FALSE(root->drawMarks.any());
}

TEST_F(ChangeMarkingTest, ChangesMadeWhileTheirNodeIsInactiveShowWhenItIsActiveAgain) {
  Node& row = *cells[6]->node().parent();
  row.SetActive(false);
  engine.Step(1.0 / 60);
  cells[6]->SetColor({0, 1, 1, 1});
  bars[7]->node().transform().SetLocalScale({0.2f, 0.2f, 1});
  labels[8]->SetText("while hidden");
  engine.Step(1.0 / 60);
  row.SetActive(true);
  engine.Step(1.0 / 60);
  drawnAfterChange = render.framesDrawn();
  ExpectSameAsRebuild("shown again");
  bool found = false;
  for (const auto& command : render.lastCommands()) found |= command.quad.color == Color{0, 1, 1, 1};
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace engine
