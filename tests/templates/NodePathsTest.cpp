// Every node path that a screen or popup looks up, resolved against the packaged templates, so
// that a node renamed or dropped in a template fails here rather than leaving a control dead.
#include <gtest/gtest.h>

#include <string>

#include "app/AppComponents.h"
#include "editor/CellPaths.h"
#include "editor/DrillPaths.h"
#include "editor/TitlePaths.h"
#include "engine/core/Node.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/resources/NodeTemplate.h"
#include "engine/resources/Resources.h"
#include "frame/StartScenePaths.h"
#include "popups/RangeCopyPaths.h"
#include "popups/SettingPaths.h"
#include "tests/support/EngineFixture.h"

namespace {

// Loads the template named in each row, walks to the row's start node and looks up the row's paths
// from there; entries of kind Text or Sprite must also carry the matching component. The fixture
// registers the app's components in its constructor, so that is done before the test body loads a
// template. A missing path is recorded and the test goes on, while a template or start node that
// is missing ends it.
class NodePathsTest : public testsupport::EngineFixture {
 public:
  NodePathsTest() { RegisterAppComponents(); }
};

struct Table {
  const char* what;
  const char* templatePath;
  const char* from;  // the node the paths start at, from the template's root ("" for the root)
  NodePathTable (*paths)();
};

TEST_F(NodePathsTest, EveryPathTheCodeUsesIsInThePackagedTemplates) {
  // CellPaths is listed twice because the same paths are looked up under two different nodes, so a
  // change to them has to hold in both templates.
  const Table tables[] = {
      {"editor screen", "Layout/Title/Layout_Title", "", &TitlePaths::All},
      {"hand cell", "Layout/Title/Layout_Title", TitlePaths::kTableBase, &CellPaths::All},
      {"drill screen", "Layout/Drill/Layout_Drill", "", &DrillPaths::All},
      {"drill's cell", "Layout/Drill/Layout_Drill", DrillPaths::kCell, &CellPaths::All},
      {"range copy popup", "Layout/Popup_RangeCopy/Popup_RangeCopy", "", &RangeCopyPaths::All},
      {"settings popup", "Layout/Popup_Setting/Popup_Setting", "", &SettingPaths::All},
      {"start scene", "Start/StartScene", "", &StartScenePaths::All},
  };
  for (const Table& table : tables) {
    SCOPED_TRACE(table.what);
    const auto loaded = engine::Resources::LoadNodeTemplate(table.templatePath);
    ASSERT_TRUE(loaded) << AllErrors();
    const engine::Node* start = *table.from ? loaded->root()->Find(table.from) : loaded->root();
    ASSERT_TRUE(start) << table.from;
    const NodePathTable paths = table.paths();
    // An empty table would pass the loop below without checking anything, hence the minimum size.
    EXPECT_GE(paths.size(), 4u);
    for (const NodePath& entry : paths) {
      const engine::Node* node = start->Find(entry.path);
      if (!node) {
        ADD_FAILURE() << "no node at " << entry.path;
        // The component checks below dereference node, so a missing one is recorded and skipped.
        continue;
      }
      if (entry.kind == NodePath::Kind::Text) {
        EXPECT_TRUE(node->GetComponent<engine::TextMesh>()) << entry.path << " has no TextMesh";
      }
      if (entry.kind == NodePath::Kind::Sprite) {
        EXPECT_TRUE(node->GetComponent<engine::SpriteRenderer>()) << entry.path << " has no SpriteRenderer";
      }
    }
  }
  EXPECT_EQ(AllErrors(), "");
}

}  // namespace
